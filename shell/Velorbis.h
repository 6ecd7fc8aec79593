// The program from its command line to its end, as one call that returns the
// exit status, so it runs the same on the terminal and in tests.
#pragma once

#include <string>
#include <vector>

#include "runs/PlanetRun.h"
#include "system/SystemDate.h"

struct ShellPlatform {
    bool (*takeTerminal)();      // before the first drawing; false: no usable terminal
    void (*giveBackTerminal)();  // after the last; the user's terminal is usable again
    const char* installedDataDir;  // the folder the data files were installed in
    // The field buffers come from the platform's memory; null: allocFieldBuffers.
    bool (*allocateFieldBuffers)() = nullptr;
    // Why takeTerminal failed, for the message; null or empty: no terminal.
    const char* (*whyNoTerminal)() = nullptr;
    // The running executable's path, for the folder beside it that a moved
    // installation keeps its data in (tried before installedDataDir); null
    // or empty: none.
    const char* executable = nullptr;
    // The threads and the instruction set of every run (shell/RunEnvironment.h).
    PlanetRunOptions runs{};
};

// 0 after a normal end, --help, --version or Esc at the title screen; 1 after
// a failed start-up check (its message is printed on stderr too, once the
// terminal is given back), without a terminal, or silently when there is no
// memory for the field buffers, or after a session in which a run was stopped
// by damaged theory files (what was wrong is printed on stderr once the
// terminal is given back); 2 for a refused command line. The commands planets, minor and comet run without the screen.
// A null takeTerminal or giveBackTerminal is skipped (the console stays as it is).
// today is the date the forms' and the scripted runs' defaults come from (the
// entry point reads the clock once; tests pass a date of their own).
int runVelorbis(int argc, char** argv, const ShellPlatform& platform, const SystemDate& today);

// The folder the data files are installed in by `cmake --install`.
const char* installedDataDirectory();

// The installed folders the data files are looked for in, in order (see
// installedDataFolders).
std::vector<std::string> installedDataFolders(const ShellPlatform& platform);
