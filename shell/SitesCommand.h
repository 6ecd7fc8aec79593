// velorbis sites: the named sites and the file they are kept in; --add and
// --remove change the file.
#pragma once

#include "shell/CommandLine.h"

// 0 done; 1 the file could not be written; 2 a damaged file, a name to
// remove that is not there, or no file to keep sites in.
int runSites(const CommandLine& command);
