#include "shell/ScriptedRun.h"

#include <csignal>
#include <cstdio>
#include <iostream>
#include <optional>

#include "system/DeviceError.h"
#include "system/EchoedText.h"
#include "system/FileIO.h"
#include "jobs/DataFolders.h"
#include "jobs/JobSettings.h"
#include "jobs/StartupChecks.h"
#include "jobs/ThousandsText.h"
#include "runs/CatalogueRun.h"
#include "runs/MinorBodyRun.h"
#include "runs/PlanetRun.h"
#include "runs/StrFile.h"
#include "shell/ProgressBar.h"
#include "shell/RunDates.h"

namespace {

const char* commandName(CommandKind kind) {
    switch (kind) {
        case CommandKind::Planets: return "planets";
        case CommandKind::MinorPlanet: return "minor";
        default: return "comet";
    }
}

// The plain-text listing, with one difference: once standard output takes
// no more (a pipe whose reader has gone, a full disc) the run stops as it
// would on Esc, so its file is discarded rather than completed unseen.
class ScriptedListing final : public ListingSink {
public:
    ScriptedListing(std::ostream& listing, bool watched) : text_(listing), listing_(listing), watched_(watched) {}
    void begin(const char* panelLine) override { text_.begin(panelLine); }
    void write(std::string_view text) override { text_.write(text); }
    void notice(std::string_view text) override { text_.notice(text); }
    bool abortRequested() override { return watched_ && listing_.fail(); }
    // A short listing may still sit in the buffer: only a flush shows that
    // it cannot be written.
    bool delivered() override { return !watched_ || !listing_.flush().fail(); }
    bool showsText() const override { return watched_; }

private:
    PlainTextListing text_;
    std::ostream& listing_;
    bool watched_;
};

// A closed pipe on standard output must fail the write, not end the
// program: a signal would leave the half-written temporary file behind.
class SigpipeIgnored {
public:
    SigpipeIgnored() {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        sigaction(SIGPIPE, &ignore, &previous_);
    }
    ~SigpipeIgnored() { sigaction(SIGPIPE, &previous_, nullptr); }
    SigpipeIgnored(const SigpipeIgnored&) = delete;
    SigpipeIgnored& operator=(const SigpipeIgnored&) = delete;

private:
    struct sigaction previous_ {};
};

struct ScriptedOutcome {
    RunResult result;
    const char* fileName;
};

ScriptedOutcome runCommand(CommandKind kind, const JobSettings& jobs, const TheoryFiles& theory,
                           ListingSink& listing, const RunSchedule* schedule, const PlanetRunOptions& options) {
    switch (kind) {
        case CommandKind::Planets:
            return {runPlanets(jobs.planet, theory, listing, options, schedule), jobs.planet.fileName};
        case CommandKind::MinorPlanet:
            return {runMinorPlanet(jobs.minorPlanet, jobs.minorBodyShared, theory, listing, options, schedule),
                    jobs.minorPlanet.fileName};
        default:
            return {runComet(jobs.comet, jobs.minorBodyShared, theory, listing, options, schedule),
                    jobs.comet.fileName};
    }
}

std::string joined(const std::vector<std::string>& texts) {
    std::string all;
    for (const std::string& text : texts) all += (all.empty() ? "\"" : ", \"") + echoedText(text) + '"';
    return all;
}

std::string countOf(long count, const char* one, const char* many) {
    return thousandsText(count) + ' ' + (count == 1 ? one : many);
}

// The catalogue run: what it says on standard error about the file, then one
// row for each body and the file line on standard output.
int runCatalogueScripted(const CommandLine& command, const TheoryFiles& theory, const char* name,
                         const RunSchedule* schedule, const PlanetRunOptions& options) {
    const CatalogueRequest& request = *command.catalogue;
    const bool comet = command.kind == CommandKind::Comet;
    const MpcLineKind kind = comet ? MpcLineKind::Comet : MpcLineKind::MinorPlanet;
    const char* outputName = comet ? command.jobs.comet.fileName : command.jobs.minorPlanet.fileName;
    const std::string file = echoedText(request.path);

    CatalogueRunResult result;
    {
        ProgressBar bar(stderr, "velorbis " + std::string(name) + ": reading " + file);
        result = runCatalogue(request, kind, command.jobs, outputName, theory,
                              [&](long long done, long long size) { bar.update(done, size); }, schedule,
                              options);
    }
    const std::string skipped = skippedLinesSummary(result.read, kind);
    if (!skipped.empty() && result.outcome != CatalogueRunOutcome::Refused)
        std::fprintf(stderr, "velorbis %s: %s: %s\n", name, file.c_str(), skipped.c_str());
    if (!result.unmatchedIds.empty())
        std::fprintf(stderr, "velorbis %s: --select: no body of %s is named %s\n", name, file.c_str(),
                     joined(result.unmatchedIds).c_str());

    switch (result.outcome) {
        case CatalogueRunOutcome::Refused:
            std::fprintf(stderr, "velorbis %s: %s: %s; refused with --strict, nothing was written\n", name,
                         file.c_str(), result.read.error.c_str());
            return 2;
        case CatalogueRunOutcome::ReadFailed:
            std::fprintf(stderr, "velorbis %s: %s: %s; nothing was written\n", name, file.c_str(),
                         result.read.error.c_str());
            return 1;
        case CatalogueRunOutcome::TheoryFailed:
            std::fprintf(stderr, "velorbis %s: %s; nothing was written\n", name,
                         describeTheoryProblem(result.theory).c_str());
            return 1;
        case CatalogueRunOutcome::NothingChosen:
            std::fprintf(stderr, "velorbis %s: nothing to calculate: of the %s of %s none was chosen%s\n", name,
                         countOf(result.read.bodies, comet ? "comet" : "minor planet",
                                 comet ? "comets" : "minor planets")
                             .c_str(),
                         file.c_str(), request.brighter ? " (none is bright enough)" : "");
            return 2;
        case CatalogueRunOutcome::TooMany:
            std::fprintf(stderr, "velorbis %s: %s; nothing was written\n", name, result.refusal.c_str());
            return 2;
        case CatalogueRunOutcome::WriteFailed: {
            const std::string refusal = replacementRefusal(result.failedFile.c_str());
            std::fprintf(stderr, "velorbis %s: %s could not be written%s; %s\n", name,
                         echoedText(result.failedFile).c_str(), refusal.empty() ? "" : (" (" + refusal + ")").c_str(),
                         request.splitFolder.empty()
                             ? "no file was left, an existing file of that name is unchanged"
                             : "the files of the bodies before it are in place, no other file was left");
            return 1;
        }
        case CatalogueRunOutcome::Completed: break;
    }

    std::ostream discarded(nullptr);
    std::ostream& out = command.quiet ? discarded : std::cout;
    char row[160];
    for (const CatalogueBodyRow& body : result.bodies) {
        // The whole name; the padding keeps the columns of names that fit a label.
        std::snprintf(row, sizeof row, "%-19s  brightest %5.1f on%s", echoedText(body.wholeName).c_str(),
                      body.brightest, minorBodyDateText(body.brightestDate).c_str());
        out << row << (body.warning.empty() ? "" : "  ") << body.warning << '\n';
    }
    const long bodies = static_cast<long>(result.bodies.size());
    if (result.stale > 0) {
        out << thousandsText(result.stale) << " of " << countOf(bodies, "body", "bodies")
            << (result.stale == 1 ? " has" : " have")
            << " stale elements: their positions may be off by arcminutes or more\n";
    }
    out << thousandsText(result.records) << " positions of " << countOf(bodies, "body", "bodies") << " saved to ";
    if (request.splitFolder.empty()) out << outputName;
    else out << countOf(bodies, "file", "files") << " in " << echoedText(request.splitFolder);
    if (!request.tablePath.empty()) out << ", the table to " << echoedText(request.tablePath);
    out << '\n';
    out.flush();
    if (!command.quiet && out.fail()) {
        std::fprintf(stderr, "velorbis %s: the summary could not be written to standard output; the files were saved\n",
                     name);
        return 1;
    }
    return 0;
}

}  // namespace

int runScripted(const CommandLine& command, const std::vector<std::string>& dataFolders,
                const PlanetRunOptions& options) {
    const char* name = commandName(command.kind);
    ioErrorFlag = 0;
    const StartupResult startup = findTheoryFiles(dataFolders);
    if (startup.failure != StartupFailure::None) {
        for (const std::string& reason : startup.reasons) std::fprintf(stderr, "velorbis: %s\n", reason.c_str());
        return 1;
    }

    // Dates, time scale and site of the command line, when given, looked up
    // and checked before anything is written.
    std::optional<RunDatesSetup> dates;
    if (command.observer.any()) {
        dates = runDatesOf(command);
        if (!dates->ok) {
            std::fprintf(stderr, "%s\n", dates->error.c_str());
            return 2;
        }
    }
    const RunSchedule* schedule = dates ? &dates->schedule : nullptr;

    SigpipeIgnored sigpipeIgnored;
    if (command.catalogue) return runCatalogueScripted(command, startup.theory, name, schedule, options);
    std::ostream discarded(nullptr);
    std::ostream& out = command.quiet ? discarded : std::cout;
    ScriptedListing listing(out, !command.quiet);
    const ScriptedOutcome run = runCommand(command.kind, command.jobs, startup.theory, listing, schedule, options);
    const RunResult& result = run.result;

    // The closing boxes of the interactive run would ask for a key; here the
    // outcome is told in a line of its own instead.
    switch (result.outcome) {
        case RunOutcome::Completed:
            out << result.records << " positions saved to " << run.fileName << '\n';
            out.flush();
            if (!command.quiet && out.fail()) {
                std::fprintf(stderr, "velorbis %s: the listing could not be written to standard output; %s was saved\n",
                             name, run.fileName);
                return 1;
            }
            return 0;
        case RunOutcome::Refused:
            std::cout.flush();
            if (result.refusal == RunRefusal::NothingToCalculate) {
                std::fprintf(stderr, "velorbis %s: nothing to calculate: every body has --days BODY=0\n", name);
                return 2;
            }
            std::fprintf(stderr,
                         "velorbis %s: %s is a planetary theory file (PLANETS.NDX or PLANETS.DAT); refused, nothing "
                         "was written\n",
                         name, run.fileName);
            return 1;
        case RunOutcome::Aborted:
            std::fprintf(stderr,
                         "velorbis %s: the listing could not be written to standard output; the run was stopped, no "
                         "file was left, an existing file of that name is unchanged\n",
                         name);
            return 1;
        case RunOutcome::Failed:
            break;
    }
    std::cout.flush();
    if (result.theory) {
        std::fprintf(stderr,
                     "velorbis %s: %s; the run was stopped, no file was left, an existing file of that name is "
                     "unchanged\n",
                     name, describeTheoryProblem(result.theory).c_str());
    } else {
        const std::string refusal = replacementRefusal(run.fileName);
        std::fprintf(stderr,
                     "velorbis %s: %s could not be written%s; no file was left, an existing file of that name is "
                     "unchanged\n",
                     name, run.fileName, refusal.empty() ? "" : (" (" + refusal + ")").c_str());
    }
    return 1;
}
