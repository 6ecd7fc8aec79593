// Counts as the messages print them: 1400000 as "1,400,000".
#pragma once

#include <string>

std::string thousandsText(long long count);
