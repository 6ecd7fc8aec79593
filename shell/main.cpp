// The velorbis executable: the program on the user's terminal.
#include <cstdio>
#include <string>

#include "console/Console.h"
#include "system/AddressSpace.h"
#include "system/ExecutablePath.h"
#include "system/StandardStreams.h"
#include "system/SystemDate.h"
#include "console/TerminalBackend.h"
#include "shell/RunEnvironment.h"
#include "shell/Velorbis.h"

int main(int argc, char** argv) {
    fitAllocatorToAddressSpaceLimit();
    if (!occupyClosedStandardDescriptors()) {
        std::fputs("velorbis: a standard stream is closed and /dev/null cannot be opened in its place\n", stderr);
        return 1;
    }
    const RunEnvironment environment = readRunEnvironment();
    if (!environment.error.empty()) {
        std::fprintf(stderr, "velorbis: %s\n", environment.error.c_str());
        return 2;
    }
    const std::string executable = executablePath();
    const ShellPlatform terminal{useTerminalBackend, endConsole, installedDataDirectory(), nullptr, terminalStartFailure,
                                 executable.c_str(), environment.options};
    return runVelorbis(argc, argv, terminal, currentSystemDate());
}
