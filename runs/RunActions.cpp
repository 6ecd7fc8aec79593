#include "runs/RunActions.h"

#include "forms/MessageBox.h"
#include "jobs/FieldActions.h"
#include "jobs/JobSettings.h"
#include "jobs/SettingSchema.h"
#include "runs/ListingSink.h"
#include "runs/MinorBodyRun.h"
#include "runs/PlanetRun.h"

namespace {

// The full-screen program's own state: the theory found at start and what
// its runs found wrong with it.
TheoryFiles screenTheory;
PlanetRunOptions screenRuns;
std::vector<std::string> theoryFailures;

void shown(const RunResult& result, int startFailureTop) {
    if (result.theory) theoryFailures.push_back(describeTheoryProblem(result.theory));
    showRunOutcomeBox(result, startFailureTop);
}

void runPlanetsOnScreen() {
    ScreenListing screen;
    shown(runPlanets(planetJob, screenTheory, screen, screenRuns), 5);
}

void runMinorPlanetOnScreen() {
    ScreenListing screen;
    shown(runMinorPlanet(minorPlanetJob, minorBodyShared, screenTheory, screen, screenRuns), 4);
}

void runCometOnScreen() {
    ScreenListing screen;
    shown(runComet(cometJob, minorBodyShared, screenTheory, screen, screenRuns), 4);
}

}  // namespace

void showRunOutcomeBox(const RunResult& result, int startFailureTop) {
    const ClosingBox box = closingBox(result);
    if (result.outcome == RunOutcome::Completed || result.outcome == RunOutcome::Aborted) {
        showMessageBox(14, 4, box.count, box.lines);
        return;
    }
    if (result.refusal == RunRefusal::NothingToCalculate) {
        showMessageBox(10, 5, box.count, box.lines);
        return;
    }
    showMessageBox(10, result.listed ? 4 : startFailureTop, box.count, box.lines);
}

std::vector<std::string> takeTheoryFailures() {
    std::vector<std::string> taken;
    taken.swap(theoryFailures);
    return taken;
}

void registerRunActions(const TheoryFiles& theory, const PlanetRunOptions& options) {
    screenTheory = theory;
    screenRuns = options;
    setRunAction(PLANET_EXECUTE, runPlanetsOnScreen);
    setRunAction(MINOR_EXECUTE, runMinorPlanetOnScreen);
    setRunAction(COMET_EXECUTE, runCometOnScreen);
}
