// Where the running executable is, as the kernel tells it.
#pragma once

#include <string>

// The absolute path of the running executable (symbolic links resolved);
// "" when it cannot be told.
std::string executablePath();
