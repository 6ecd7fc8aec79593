#include "shell/ScriptedRun.h"

#include <csignal>
#include <cstdio>
#include <iostream>

#include "console/DeviceError.h"
#include "console/FileIO.h"
#include "jobs/DataFolders.h"
#include "jobs/JobSettings.h"
#include "jobs/StartupChecks.h"
#include "runs/MinorBodyRun.h"
#include "runs/PlanetRun.h"
#include "runs/StrFile.h"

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
                           ListingSink& listing) {
    switch (kind) {
        case CommandKind::Planets: return {runPlanets(jobs.planet, theory, listing), jobs.planet.fileName};
        case CommandKind::MinorPlanet:
            return {runMinorPlanet(jobs.minorPlanet, jobs.minorBodyShared, theory, listing), jobs.minorPlanet.fileName};
        default: return {runComet(jobs.comet, jobs.minorBodyShared, theory, listing), jobs.comet.fileName};
    }
}

}  // namespace

int runScripted(const CommandLine& command, const char* installedDataDir) {
    const char* name = commandName(command.kind);
    ioErrorFlag = 0;
    const StartupResult startup = findTheoryFiles(dataFolderSearchList(installedDataDir));
    if (startup.failure != StartupFailure::None) {
        for (const std::string& reason : startup.reasons) std::fprintf(stderr, "velorbis: %s\n", reason.c_str());
        return 1;
    }

    std::ostream discarded(nullptr);
    std::ostream& out = command.quiet ? discarded : std::cout;
    SigpipeIgnored sigpipeIgnored;
    ScriptedListing listing(out, !command.quiet);
    const ScriptedOutcome run = runCommand(command.kind, command.jobs, startup.theory, listing);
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
