#include "shell/FieldActionSetup.h"

#include "forms/FieldActionHook.h"
#include "jobs/FieldActions.h"
#include "runs/RunActions.h"

void installFieldActions(const TheoryFiles& theory, const PlanetRunOptions& runs) {
    setFieldActionHandler(fieldAction);
    registerRunActions(theory, runs);
}
