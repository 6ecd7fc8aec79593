#include "shell/ScriptedRun.h"

#include <csignal>
#include <cstdio>
#include <iostream>
#include <sstream>

#include "astro/TheoryStore.h"
#include "console/DeviceError.h"
#include "console/FileIO.h"
#include "console/SystemDate.h"
#include "forms/FieldBuffers.h"
#include "jobs/DataFolders.h"
#include "jobs/JobSettings.h"
#include "jobs/StartupChecks.h"
#include "runs/MinorBodyRun.h"
#include "runs/PlanetRun.h"
#include "runs/StrFile.h"

namespace {

constexpr int MINOR_BODY_POSITIONS = 60;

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
    ScriptedListing(std::ostream& listing, std::ostream& messages, bool watched)
        : text_(listing, messages), listing_(listing), watched_(watched) {}
    void begin(const char* panelLine) override { text_.begin(panelLine); }
    void write(std::string_view text) override { text_.write(text); }
    bool abortRequested() override { return watched_ && listing_.fail(); }
    // A short listing may still sit in the buffer: only a flush shows that
    // it cannot be written.
    bool delivered() override { return !watched_ || !listing_.flush().fail(); }
    void message(int left, int top, int count, const char* const* lines) override {
        text_.message(left, top, count, lines);
    }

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
    RunOutcome outcome;
    const char* fileName;
    int positions;
    bool theoryFile;  // the name leads to PLANETS.NDX or PLANETS.DAT
};

ScriptedOutcome runCommand(CommandKind kind, ListingSink& listing) {
    switch (kind) {
        case CommandKind::Planets: {
            RunOutcome outcome = runPlanets(planetJob, listing);
            return {outcome, planetJob.fileName, planetRunRecordCount(planetJob.schedules),
                    isTheoryFileName(planetJob.fileName)};
        }
        case CommandKind::MinorPlanet: {
            RunOutcome outcome = runMinorBody(0, minorPlanetJob, cometJob, minorBodyShared, listing);
            return {outcome, minorPlanetJob.fileName, MINOR_BODY_POSITIONS, isTheoryFileName(minorPlanetJob.fileName)};
        }
        default: {
            RunOutcome outcome = runMinorBody(1, minorPlanetJob, cometJob, minorBodyShared, listing);
            return {outcome, cometJob.fileName, MINOR_BODY_POSITIONS, isTheoryFileName(cometJob.fileName)};
        }
    }
}

}  // namespace

int runScripted(const CommandLine& command, const char* installedDataDir) {
    const char* name = commandName(command.kind);
    ioErrorFlag = 0;
    if (!allocFieldBuffers()) {
        std::fputs("velorbis: out of memory\n", stderr);
        return 1;
    }
    const SystemDate today = currentSystemDate();
    resetJobSettings(today.year, today.month, today.day);
    const StartupFailure failure = initPlanetTheoryFiles(dataFolderSearchList(installedDataDir));
    if (failure != StartupFailure::None) {
        releaseFieldBuffers();
        const StartupMessage message = startupFailureMessage(failure);
        for (int i = 0; i < message.count; ++i) std::fprintf(stderr, "velorbis: %s\n", message.lines[i]);
        return 1;
    }

    applyFieldSettings(command.settings);

    // The closing boxes of the interactive run would ask for a key; here the
    // outcome is told in a line of its own instead.
    std::ostringstream closingBoxes;
    std::ostream discarded(nullptr);
    std::ostream& out = command.quiet ? discarded : std::cout;
    SigpipeIgnored sigpipeIgnored;
    ScriptedListing listing(out, closingBoxes, !command.quiet);
    const ScriptedOutcome result = runCommand(command.kind, listing);
    releaseAllPlanetTheory();
    releaseFieldBuffers();

    switch (result.outcome) {
        case RunOutcome::Completed:
            out << result.positions << " positions saved to " << result.fileName << '\n';
            out.flush();
            if (!command.quiet && out.fail()) {
                std::fprintf(stderr, "velorbis %s: the listing could not be written to standard output; %s was saved\n",
                             name, result.fileName);
                return 1;
            }
            return 0;
        case RunOutcome::NothingToCalculate:
            std::cout.flush();
            std::fprintf(stderr, "velorbis %s: nothing to calculate: every body has --days BODY=0\n", name);
            return 2;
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
    if (result.theoryFile) {
        std::fprintf(stderr,
                     "velorbis %s: %s is a planetary theory file (PLANETS.NDX or PLANETS.DAT); refused, nothing was "
                     "written\n",
                     name, result.fileName);
    } else {
        const std::string refusal = replacementRefusal(result.fileName);
        std::fprintf(stderr,
                     "velorbis %s: %s could not be written%s; no file was left, an existing file of that name is "
                     "unchanged\n",
                     name, result.fileName, refusal.empty() ? "" : (" (" + refusal + ")").c_str());
    }
    return 1;
}
