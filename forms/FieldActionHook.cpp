/*
 * Holds one replaceable function pointer through which confirmed fields reach their action.
 */
#include "forms/FieldActionHook.h"

namespace {
FieldActionHandler installed = nullptr;
}

void setFieldActionHandler(FieldActionHandler handler) { installed = handler; }

int callFieldAction(int fieldId, const char* text, int key) {
    return installed ? installed(fieldId, text, key) : key;
}
