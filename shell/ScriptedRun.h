// The three runs from the command line, without the screen: the interactive
// runs' own code with a plain-text listing in place of the run screen.
#pragma once

#include <string>
#include <vector>

#include "runs/PlanetRun.h"
#include "shell/CommandLine.h"

// Finds the data files in dataFolders (in order) and runs the command's job settings. The
// listing goes to standard output, then one line naming the file and the
// number of positions (nothing with -q); failures go to standard error.
// Returns the exit status: 0 done, 1 the data files or the output file
// failed, 2 nothing to calculate. options: the runs' threads and instruction
// set.
int runScripted(const CommandLine& command, const std::vector<std::string>& dataFolders,
                const PlanetRunOptions& options = {});
