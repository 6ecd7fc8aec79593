#include "runs/RunActions.h"

#include "jobs/FieldActions.h"
#include "jobs/SettingSchema.h"
#include "runs/MinorBodyRun.h"
#include "runs/PlanetRun.h"

namespace {

void runPlanetsOnScreen() { runPlanets(); }
void runMinorPlanetOnScreen() { runMinorBody(0); }
void runCometOnScreen() { runMinorBody(1); }

}  // namespace

void registerRunActions() {
    setRunAction(PLANET_EXECUTE, runPlanetsOnScreen);
    setRunAction(MINOR_EXECUTE, runMinorPlanetOnScreen);
    setRunAction(COMET_EXECUTE, runCometOnScreen);
}
