// The command line: the full-screen program, optionally with a pasted MPC
// line, or one of the scripted runs with its options. Parsing reads and checks
// every value before anything else happens, so a refused command line leaves
// every file as it was.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

enum class CommandKind { FullScreen, Help, Version, Planets, MinorPlanet, Comet };

// One value for one form field, as the user would put it there: the text
// typed into a text or number field, or the entry a toggle is stepped to.
struct FieldSetting {
    std::int16_t fieldId;
    std::string text;      // text and number fields
    int toggleValue = -1;  // toggles: the DaySchedule (0..4) or the month (1..12)
};

struct CommandLine {
    CommandKind kind = CommandKind::FullScreen;
    // In the order given, so a later value for a field overrides an earlier
    // one (an element option after --mpc overrides the line's value); the
    // planet file name alone comes after the planet year.
    std::vector<FieldSetting> settings;
    bool quiet = false;
};

struct CommandLineParse {
    bool ok = false;
    CommandLine command;
    std::string error;       // one line for standard error (exit status 2)
    bool showUsage = false;  // an unknown option of the full-screen program
};

CommandLineParse parseCommandLine(int argc, const char* const* argv);

// Puts the values into the forms through the fields' own actions, in order,
// exactly as if each was typed into its field (a toggle is stepped until it
// shows its value). The field buffers and the job settings must exist.
void applyFieldSettings(const std::vector<FieldSetting>& settings);

// The text of --help; names the folder the data files are installed in.
void printUsage(std::FILE* stream, const char* installedDataDir);
