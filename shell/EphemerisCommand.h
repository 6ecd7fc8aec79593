// velorbis ephemeris: the observer's table of a body, a row per instant, as
// aligned text, CSV or JSON on standard output.
#pragma once

#include <string>
#include <vector>

#include "shell/CommandLine.h"
#include "system/SystemDate.h"

// The exit status: 0 the table is written; 1 the data files failed or the
// table could not be written; 2 a site, zone or span refused.
int runEphemeris(const CommandLine& command, const std::vector<std::string>& dataFolders, const SystemDate& today);
