#include "shell/FieldActionSetup.h"

#include "forms/FieldActionHook.h"
#include "jobs/FieldActions.h"
#include "runs/RunActions.h"

void installFieldActions() {
    setFieldActionHandler(fieldAction);
    registerRunActions();
}
