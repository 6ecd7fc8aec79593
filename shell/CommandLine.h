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
#include "shell/ObserverOptions.h"
#include "shell/TonightOptions.h"

enum class CommandKind { FullScreen, Help, Version, Planets, MinorPlanet, Comet, Ephemeris, Events, Sites, Tonight };

enum class OutputFormat { Text, Csv, Json };

// What the observer's options ask: the dates of a run or a table, the time
// scale, the site, the zone, the air; and for the observer's commands their
// bodies and output. Only read and checked here: names of sites and zones
// are looked up by the command (shell/ObserverSetup.h).
struct ObserverRequest {
    std::optional<DateText> start;  // --start with a day (a whole month stays in the job)
    std::optional<DateText> end;
    std::optional<double> step;     // days
    std::optional<TimeScale> scale; // --time-scale
    std::string site;               // --site as given; empty: none
    std::string zone;               // --tz as given; empty: UT
    std::optional<double> pressure;     // hPa
    std::optional<double> temperature;  // °C
    OutputFormat format = OutputFormat::Text;
    // ephemeris: the kind of body (Planets, MinorPlanet or Comet).
    CommandKind subject = CommandKind::Planets;
    // ephemeris planets and events: BodyIndex, -1 for the Moon, in the order given.
    std::vector<int> bodies;
    std::optional<DateText> date;  // events --date
    std::vector<std::string> mpcLines;  // events --mpc, each a minor planet or a comet
    // sites --add NAME COORDINATES / --remove NAME
    std::string addName, addCoordinates, removeName;
    // Whether an option of the observer asks a run for other dates than the
    // forms' (--time-scale TT alone asks nothing: they are TT already), the
    // run then taking its dates and its file's description from here.
    bool any() const {
        return start || end || step || scale == TimeScale::UT || !site.empty() || !zone.empty();
    }
};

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
    ObserverRequest observer;
    // tonight: the catalogues, the list's criteria and its files; its
    // --brighter, --min-elongation, --limit and --strict are the catalogue's.
    TonightRequest tonight;
    // The body's whole name as --name or --mpc gave it, which the job cuts
    // to its label's 19 characters; empty when neither gave one.
    std::string wholeName;
    // The output file that -o names, as given; empty: the job's default.
    std::string outputPath;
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
