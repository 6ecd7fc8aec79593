// The minor planet or comet run applied to the chosen bodies of an element
// catalogue: each body gets the sixty positions of a run of its line alone
// (the same elements, validation, rounding and computation as --mpc of that
// line), all in one position file, body after body, or one file a body.
//
// The catalogue is streamed; only the chosen bodies' lines are kept. The Sun
// is computed once for each of the sixty dates and shared by every body; the
// bodies are computed on threads. With --brighter a body whose orbit cannot
// bring it to that magnitude on any date is passed over without computing it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "astro/AstroTypes.h"
#include "astro/TheoryLoader.h"
#include "jobs/CatalogueFile.h"
#include "jobs/CatalogueRequest.h"
#include "jobs/JobSettings.h"
#include "jobs/MpcLine.h"
#include "jobs/TheoryFiles.h"
#include "runs/PlanetRun.h"
#include "runs/RunSchedule.h"
#include "system/ReplacementGroup.h"

// Elements older than this at the run's middle, or a comet's perihelion this
// far from the epoch of its elements, make the positions doubtful.
constexpr double STALE_ELEMENTS_DAYS = 365.25;

// One chosen body as the table and the summary show it.
struct CatalogueBodyRow {
    long lineNumber = 0;
    std::string designation;  // "(433)", "2024 AB1", "C/2023 A3"
    std::string name;         // the name in its records' labels
    std::string epoch;        // of the elements, "2025-05-05" ("" when the line has none)
    std::optional<double> ageDays;  // the run's middle less the epoch
    double brightest = 0;     // magnitude, unrounded, and where and when
    CalendarDate brightestDate{};
    double brightestRa = 0;   // radians, J2000.0
    double brightestDec = 0;
    double faintest = 0;
    double elongation = 0;    // degrees from the Sun on the brightest date
    std::string wholeName;    // the readable designation and name, uncut ("C/2023 A3 (Tsuchinshan-ATLAS)")
    std::string warning;      // "" when the elements are fresh enough
    std::string fileName;     // the file its records went to
};

// Every outcome but Completed, and WriteFailed once the naming has begun,
// leaves every file as it was: nothing of the run is written.
enum class CatalogueRunOutcome {
    Completed,      // every file in place
    NothingChosen,  // no body of the file was chosen
    TooMany,        // more bodies than one file holds, without --split
    Refused,        // --strict met a line it cannot read
    ReadFailed,     // the catalogue could not be opened or read
    TheoryFailed,   // the Earth's theory record could not be loaded
    Aborted,        // whoever takes the rows could take no more
    WriteFailed,    // a file could not be written, or (commit says) not every file could be named
};

struct CatalogueRunResult {
    CatalogueRunOutcome outcome = CatalogueRunOutcome::Completed;
    CatalogueRead read;
    long chosen = 0;  // bodies chosen before --limit
    // The rows, in the order of the records, when no row sink takes them.
    std::vector<CatalogueBodyRow> bodies;
    std::vector<std::string> unmatchedIds; // --select IDs that named no body of the file
    std::string refusal;                   // TooMany: what to do
    // WriteFailed: the name that could not be written or named, and why
    // (the system's words, or a refusal that follows "could not be
    // written", as replacementRefusal gives it).
    std::string failedFile;
    std::string failure;
    bool nameRefused = false;  // failure is a refusal of the name, not the system's error
    // What the naming did: complete, or where it stopped and which names
    // were given before. Untouched (no member) when the run ended sooner.
    GroupCommit commit;
    TheoryProblem theory;                  // TheoryFailed
    long written = 0;                      // bodies written
    int records = 0;                       // positions written
    long stale = 0;                        // bodies with a warning
};

// Where the rows of a run go, one after another as their bodies are written,
// so that no run holds them all.
class CatalogueRowSink {
public:
    virtual ~CatalogueRowSink() = default;
    // One body's row; false stops the run (Aborted).
    virtual bool take(const CatalogueBodyRow& row) = 0;
    // Once every file is complete and before any takes its name: false stops
    // the run (Aborted) with nothing written.
    virtual bool delivered() = 0;
};

// The run. jobs: the settings the line is read against (the start month, the
// default name of the file, what a line leaves to the form); outputName: the
// one file (ignored with a split folder). progress as readCatalogueFile
// calls it. rows, when given, takes the rows instead of result.bodies.
// options: the threads that compute the bodies (0: all cores but one) and
// the instruction set of the lanes.
// With a schedule every body takes its dates and observer, and the files
// its description lines, instead of the job's six months.
//
// The position file (or the split folder) and the table are opened before
// the catalogue is read, written as the bodies come, and take their names
// together only once all are complete (ReplacementGroup.h). Split bodies
// without --brighter are computed and written while the file is read, so
// memory does not grow with their number; with --brighter the bodies bright
// enough are held to be sorted (with --limit, no more than that many).
CatalogueRunResult runCatalogue(const CatalogueRequest& request, MpcLineKind kind, const JobSettings& jobs,
                                const char* outputName, const TheoryFiles& theory,
                                const CatalogueProgress& progress = {}, const RunSchedule* schedule = nullptr,
                                CatalogueRowSink* rows = nullptr, const PlanetRunOptions& options = {});

// The table as CSV, a header line first.
std::string catalogueTableCsv(const std::vector<CatalogueBodyRow>& rows);

// The file name a body gets in a split folder, from its designation:
// "(433)" gives "433.str", "C/2023 A3" "C_2023_A3.str"; a second body of the
// same name gets "433-2.str", and so on.
std::string splitFileName(const std::string& designation);

// Whether a split folder may give a file this name: letters, digits, '-' and
// '_' before ".str".
bool isSplitFileName(std::string_view name);
