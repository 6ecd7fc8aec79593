// Device errors. Any failed file operation sets ioErrorFlag and reports
// failure to its caller; the user is never asked anything. The code that
// reports the error to the user resets the flag.
#pragma once

#include <cstdint>

extern std::int16_t ioErrorFlag;

// Called by the file layer when the system reports a device error.
void criticalErrorHandler(int systemError);

// The system error number of the latest device error (0 before any).
int lastDeviceError();
