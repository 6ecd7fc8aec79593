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

enum class CatalogueRunOutcome {
    Completed,      // every file in place
    NothingChosen,  // no body of the file was chosen; nothing was written
    TooMany,        // more bodies than one file holds, without --split; nothing was written
    Refused,        // --strict met a line it cannot read; nothing was written
    ReadFailed,     // the catalogue could not be opened or read; nothing was written
    TheoryFailed,   // the Earth's theory record could not be loaded; nothing was written
    WriteFailed,    // a file could not be written; no file of the run was left
};

struct CatalogueRunResult {
    CatalogueRunOutcome outcome = CatalogueRunOutcome::Completed;
    CatalogueRead read;
    long chosen = 0;  // bodies chosen before --limit
    std::vector<CatalogueBodyRow> bodies;  // in the order of the file's records
    std::vector<std::string> unmatchedIds; // --select IDs that named no body of the file
    std::string refusal;                   // TooMany: what to do
    std::string failedFile;                // WriteFailed: the name that could not be written
    TheoryProblem theory;                  // TheoryFailed
    int records = 0;                       // Completed: positions written
    long stale = 0;                        // bodies with a warning
};

// The run. jobs: the settings the line is read against (the start month, the
// default name of the file, what a line leaves to the form); outputName: the
// one file (ignored with a split folder). progress as readCatalogueFile
// calls it; options: the threads that compute the bodies (0: all cores but
// one) and the instruction set of the lanes.
// With a schedule every body takes its dates and observer, and the files
// its description lines, instead of the job's six months.
CatalogueRunResult runCatalogue(const CatalogueRequest& request, MpcLineKind kind, const JobSettings& jobs,
                                const char* outputName, const TheoryFiles& theory,
                                const CatalogueProgress& progress = {}, const RunSchedule* schedule = nullptr,
                                const PlanetRunOptions& options = {});

// The table as CSV, a header line first.
std::string catalogueTableCsv(const std::vector<CatalogueBodyRow>& rows);

// The file name a body gets in a split folder, from its designation:
// "(433)" gives "433.str", "C/2023 A3" "C_2023_A3.str".
std::string splitFileName(const std::string& designation);
