// The command line: the full-screen program, optionally with a pasted MPC
// line, or one of the scripted runs with its options. Parsing reads and checks
// every value before anything else happens, so a refused command line leaves
// every file as it was.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "jobs/CatalogueRequest.h"
#include "jobs/JobSettings.h"
#include "jobs/MpcLine.h"
#include "jobs/SettingSchema.h"

enum class CommandKind { FullScreen, Help, Version, Planets, MinorPlanet, Comet };

struct CommandLine {
    CommandKind kind = CommandKind::FullScreen;
    // The defaults the line was read against with every value of the line
    // put in, in the order given, so a later value for a setting overrides an
    // earlier one (an element option after --mpc overrides the line's value);
    // the planet file name alone is put in after the planet year.
    JobSettings jobs{};
    // The settings the line set, for the forms to show.
    std::vector<GivenSetting> given;
    // The full-screen program given an MPC line: which form it fills.
    MpcLineKind pastedLine = MpcLineKind::Unknown;
    bool quiet = false;
    // minor or comet with --catalogue: the run takes its bodies from the
    // file; jobs then gives the start month and the default file name.
    std::optional<CatalogueRequest> catalogue;
};

struct CommandLineParse {
    bool ok = false;
    CommandLine command;
    std::string error;       // one line for standard error (exit status 2)
    bool showUsage = false;  // an unknown option of the full-screen program
    bool showShortUsage = false;  // an unknown command: the usage lines alone
};

// Reads and checks every value against its setting, once, and builds the
// settings of the run from defaults. A refused line leaves the defaults.
CommandLineParse parseCommandLine(int argc, const char* const* argv, const JobSettings& defaults);

// The text of --help; names the folders the data files are looked for in,
// in order (as dataFolderSearchList gives them).
void printUsage(std::FILE* stream, const std::vector<std::string>& dataFolders);
