// The few options the program takes before it takes over the terminal.
#pragma once

#include <cstdio>

enum class CommandLineRequest { Run, Help, Version, Invalid };

struct CommandLine {
    CommandLineRequest request;
    const char* offending;  // the argument that made it Invalid, else null
};

CommandLine parseCommandLine(int argc, char** argv);

// The text of --help; names the folder the data files are installed in.
void printUsage(std::FILE* stream, const char* installedDataDir);
