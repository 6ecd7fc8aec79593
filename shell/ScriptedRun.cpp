#include "shell/ScriptedRun.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <new>
#include <optional>
#include <system_error>
#include <cstdio>
#include <iostream>
#include <optional>

#include "system/DeviceError.h"
#include "system/EchoedText.h"
#include "system/FileIO.h"
#include "system/FileIdentity.h"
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

// The file of the run: -o's path, or the job's default name.
const char* outputFileOf(const CommandLine& command) {
    if (!command.outputPath.empty()) return command.outputPath.c_str();
    switch (command.kind) {
        case CommandKind::Planets: return command.jobs.planet.fileName;
        case CommandKind::MinorPlanet: return command.jobs.minorPlanet.fileName;
        default: return command.jobs.comet.fileName;
    }
}

ScriptedOutcome runCommand(const CommandLine& command, const TheoryFiles& theory, ListingSink& listing,
                           const RunSchedule* schedule, const PlanetRunOptions& runs) {
    const JobSettings& jobs = command.jobs;
    PlanetRunOptions options = runs;
    options.outputPath = outputFileOf(command);
    switch (command.kind) {
        case CommandKind::Planets: return {runPlanets(jobs.planet, theory, listing, options, schedule), options.outputPath};
        case CommandKind::MinorPlanet:
            options.bodyName = !command.wholeName.empty() ? command.wholeName : jobs.minorPlanet.name;
            return {runMinorPlanet(jobs.minorPlanet, jobs.minorBodyShared, theory, listing, options, schedule),
                    options.outputPath};
        default:
            options.bodyName = !command.wholeName.empty() ? command.wholeName : jobs.comet.name;
            return {runComet(jobs.comet, jobs.minorBodyShared, theory, listing, options, schedule), options.outputPath};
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

// The names a catalogue run writes, in the order they are named, and those
// it reads: no target may be an input or another target.
std::optional<std::string> collidingNames(const CatalogueRequest& request, const char* outputName,
                                          const TheoryFiles& theory) {
    std::vector<RunFile> targets;
    if (request.splitFolder.empty()) targets.push_back({"the position file", outputName});
    else targets.push_back({"the split folder", request.splitFolder, isSplitFileName});
    if (!request.tablePath.empty()) targets.push_back({"the table", request.tablePath});
    const std::vector<RunFile> inputs{{"the catalogue", request.path},
                                      {"the theory file", theory.folder() + "PLANETS.NDX"},
                                      {"the theory file", theory.folder() + "PLANETS.DAT"}};
    const std::optional<RunFileCollision> found = findRunFileCollision(targets, inputs);
    if (!found) return std::nullopt;
    const std::string target = found->target->role + " \"" + echoedText(found->target->name) + '"';
    const std::string other = found->other->role + " \"" + echoedText(found->other->name) + '"';
    if (!found->inFolder) return target + " and " + other + " are one file";
    // Which of the two is the folder.
    const bool targetIsFolder = found->target->mayName != nullptr;
    return (targetIsFolder ? other : target) + " lies in " + (targetIsFolder ? target : other) +
           ", where a body's position file may take its name";
}

// "\"new.str\", the 120 files in \"sp\"" for the members named, or not.
std::string membersText(const GroupCommit& commit, bool named) {
    std::string text;
    for (const MemberCommit& member : commit.members) {
        const long count = named ? member.named : member.files - member.named;
        if (count == 0) continue;
        std::string part = '"' + echoedText(member.name) + '"';
        if (member.folder) {
            part = (count == member.files ? "the " + countOf(count, "file", "files")
                                          : thousandsText(count) + " of its " + countOf(member.files, "file", "files")) +
                   " in " + part;
        }
        text += (text.empty() ? "" : ", ") + part;
    }
    return text;
}

// The rows of the summary, held (in memory, then in an unnamed temporary
// file) until every file of the run is complete, and then written out: a
// standard output that takes no more stops the run before any file is
// named, as a single run's listing does.
class SummaryRows final : public CatalogueRowSink {
public:
    explicit SummaryRows(bool quiet) : quiet_(quiet) {}
    ~SummaryRows() override {
        if (spool_ != nullptr) std::fclose(spool_);
    }
    SummaryRows(const SummaryRows&) = delete;
    SummaryRows& operator=(const SummaryRows&) = delete;

    bool take(const CatalogueBodyRow& body) override {
        if (quiet_) return true;
        char row[160];
        // The whole name; the padding keeps the columns of names that fit a label.
        std::snprintf(row, sizeof row, "%-19s  brightest %5.1f on%s", echoedText(body.wholeName).c_str(),
                      body.brightest, minorBodyDateText(body.brightestDate).c_str());
        held_ += row;
        if (!body.warning.empty()) held_ += "  " + body.warning;
        held_ += '\n';
        if (held_.size() < HELD_BYTES) return true;
        if (spool_ == nullptr) spool_ = std::tmpfile();
        if (spool_ == nullptr || std::fwrite(held_.data(), 1, held_.size(), spool_) != held_.size()) {
            spoolError_ = errno != 0 ? errno : ENOSPC;
            return false;
        }
        held_.clear();
        return true;
    }

    bool delivered() override {
        if (quiet_) return true;
        if (spool_ != nullptr) {
            std::rewind(spool_);
            char buffer[1 << 16];
            for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, spool_)) > 0;) {
                if (std::fwrite(buffer, 1, got, stdout) != got) return false;
            }
        }
        return std::fwrite(held_.data(), 1, held_.size(), stdout) == held_.size() && std::fflush(stdout) == 0;
    }

    int spoolError() const { return spoolError_; }

private:
    static constexpr std::size_t HELD_BYTES = 1u << 20;
    bool quiet_;
    std::string held_;
    std::FILE* spool_ = nullptr;
    int spoolError_ = 0;
};

// The catalogue run: what it says on standard error about the file, then one
// row for each body and the file line on standard output.
int runCatalogueScripted(const CommandLine& command, const TheoryFiles& theory, const char* name,
                         const RunSchedule* schedule, const PlanetRunOptions& runs) {
    const CatalogueRequest& request = *command.catalogue;
    const bool comet = command.kind == CommandKind::Comet;
    const MpcLineKind kind = comet ? MpcLineKind::Comet : MpcLineKind::MinorPlanet;
    const char* outputName = outputFileOf(command);
    const std::string file = echoedText(request.path);

    // Before anything is read: no name of the run may be another of its names.
    if (const std::optional<std::string> collision = collidingNames(request, outputName, theory)) {
        std::fprintf(stderr, "velorbis %s: %s; refused, nothing was written\n", name, collision->c_str());
        return 2;
    }
    for (const std::string& target : {std::string(request.splitFolder.empty() ? outputName : ""), request.tablePath}) {
        if (!target.empty() && isTheoryFileName(target.c_str(), theory.folder())) {
            std::fprintf(stderr,
                         "velorbis %s: %s is a planetary theory file (PLANETS.NDX or PLANETS.DAT); refused, nothing "
                         "was written\n",
                         name, echoedText(target).c_str());
            return 1;
        }
    }

    SummaryRows rows(command.quiet);
    CatalogueRunResult result;
    {
        ProgressBar bar(stderr, "velorbis " + std::string(name) + ": reading " + file);
        result = runCatalogue(
            request, kind, command.jobs, outputName, theory,
            [&](long long done, long long size) { bar.update(done, size); }, schedule, &rows, runs);
    }
    const std::string skipped = skippedLinesSummary(result.read, kind);
    if (!skipped.empty() && result.outcome != CatalogueRunOutcome::Refused)
        std::fprintf(stderr, "velorbis %s: %s: %s\n", name, file.c_str(), skipped.c_str());
    const std::string outside = outOfRangeSummary(result.read);
    if (!outside.empty() && result.outcome != CatalogueRunOutcome::Refused)
        std::fprintf(stderr, "velorbis %s: %s: %s\n", name, file.c_str(), outside.c_str());
    if (result.read.trailingBytes > 0 && result.outcome != CatalogueRunOutcome::Refused)
        std::fprintf(stderr, "velorbis %s: %s: %s\n", name, file.c_str(),
                     trailingBytesText(result.read.trailingBytes).c_str());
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
        case CatalogueRunOutcome::Aborted:
            if (rows.spoolError() != 0) {
                std::fprintf(stderr,
                             "velorbis %s: the summary could not be kept until the end of the run: %s; the run was "
                             "stopped, nothing was written\n",
                             name, std::strerror(rows.spoolError()));
            } else {
                std::fprintf(stderr,
                             "velorbis %s: the summary could not be written to standard output; the run was "
                             "stopped, nothing was written\n",
                             name);
            }
            return 1;
        case CatalogueRunOutcome::WriteFailed: {
            const std::string failed = echoedText(result.failedFile);
            const std::string reason = result.failure.empty() ? ""
                                       : result.nameRefused   ? " (" + result.failure + ")"
                                                              : ": " + result.failure;
            const std::string written = membersText(result.commit, true);
            if (written.empty()) {
                std::fprintf(stderr,
                             "velorbis %s: %s could not be written%s; nothing was written, every file is as it was\n",
                             name, failed.c_str(), reason.c_str());
            } else {
                std::fprintf(stderr,
                             "velorbis %s: %s could not be given its name%s; written: %s; not written: %s, whose "
                             "old files are unchanged\n",
                             name, failed.c_str(), reason.c_str(), written.c_str(),
                             membersText(result.commit, false).c_str());
            }
            return 1;
        }
        case CatalogueRunOutcome::Completed: break;
    }

    std::ostream discarded(nullptr);
    std::ostream& out = command.quiet ? discarded : std::cout;
    const long bodies = result.written;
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

namespace {

int runScriptedCommand(const CommandLine& command, const std::vector<std::string>& dataFolders,
                       const PlanetRunOptions& runs) {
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
    if (command.catalogue) return runCatalogueScripted(command, startup.theory, name, schedule, runs);
    std::ostream discarded(nullptr);
    std::ostream& out = command.quiet ? discarded : std::cout;
    ScriptedListing listing(out, !command.quiet);
    const ScriptedOutcome run = runCommand(command, startup.theory, listing, schedule, runs);
    const RunResult& result = run.result;
    // The whole path, however long, with nothing in it that moves the cursor.
    const std::string file = echoedText(run.fileName, std::string::npos);
    const char* shownFile = file.c_str();

    // The closing boxes of the interactive run would ask for a key; here the
    // outcome is told in a line of its own instead.
    switch (result.outcome) {
        case RunOutcome::Completed:
            out << result.records << " positions saved to " << file << '\n';
            out.flush();
            if (!command.quiet && out.fail()) {
                std::fprintf(stderr, "velorbis %s: the listing could not be written to standard output; %s was saved\n",
                             name, shownFile);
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
                         name, shownFile);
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
                     name, shownFile, refusal.empty() ? "" : (" (" + refusal + ")").c_str());
    }
    return 1;
}

}  // namespace

int runScripted(const CommandLine& command, const std::vector<std::string>& dataFolders,
                const PlanetRunOptions& runs) {
    // Whatever a run had begun to write is discarded as the stack unwinds:
    // nothing of it takes a name.
    try {
        return runScriptedCommand(command, dataFolders, runs);
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "velorbis %s: not enough memory for the run; nothing was written\n",
                     commandName(command.kind));
    } catch (const std::system_error& error) {
        std::fprintf(stderr, "velorbis %s: the system refused the run: %s; nothing was written\n",
                     commandName(command.kind), error.what());
    }
    return 1;
}
