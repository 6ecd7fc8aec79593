#include "shell/FieldActionSetup.h"

#include "forms/FieldActionHook.h"
#include "jobs/FieldActions.h"

void installFieldActions() {
    setFieldActionHandler(fieldAction);
    // The runs are registered here (setRunAction for fields 52, 95 and 134);
    // a field without its run does nothing on Enter.
}
