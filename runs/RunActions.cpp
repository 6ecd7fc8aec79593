#include "runs/RunActions.h"

#include "jobs/FieldActions.h"
#include "runs/MinorBodyRun.h"
#include "runs/PlanetRun.h"

namespace {

void runPlanetsOnScreen() { runPlanets(); }
void runMinorPlanetOnScreen() { runMinorBody(0); }
void runCometOnScreen() { runMinorBody(1); }

}  // namespace

void registerRunActions() {
    setRunAction(52, runPlanetsOnScreen);
    setRunAction(95, runMinorPlanetOnScreen);
    setRunAction(134, runCometOnScreen);
}
