// The velorbis executable: the program on the user's terminal.
#include "console/Console.h"
#include "shell/Velorbis.h"

int main(int argc, char** argv) {
    const ShellPlatform terminal{useTerminalBackend, endConsole, installedDataDirectory()};
    return runVelorbis(argc, argv, terminal);
}
