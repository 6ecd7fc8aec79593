// The day the in-process tests run the program on, whatever the clock says.
#pragma once

#include "system/SystemDate.h"

inline constexpr SystemDate TEST_TODAY{2024, 3, 5};
