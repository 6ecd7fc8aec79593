#include "system/DeviceError.h"

std::int16_t ioErrorFlag = 0;

namespace {
int lastError = 0;
}

void criticalErrorHandler(int systemError) {
    lastError = systemError;
    ioErrorFlag = 1;
}

int lastDeviceError() { return lastError; }
