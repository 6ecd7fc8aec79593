// velorbis tonight: which planets, minor planets and comets can be seen
// from a site tonight, when, how high and where to point; as text, CSV or
// JSON, with the night's altitude chart (--plot) and a finder chart of each
// body with an index page (--charts).
#pragma once

#include <string>
#include <vector>

#include "runs/PlanetRun.h"
#include "shell/CommandLine.h"
#include "system/SystemDate.h"

// The night is the one that begins on the evening of --date (default
// today) at --site. Exit status: 0 with the list (or the word that the
// night has no dark window); 1 when a catalogue cannot be read, the data
// files cannot be used or a file cannot be written; 2 for a refused
// request, --strict meeting an unreadable line among them. Nothing is
// written unless everything asked for can be.
// executable: the running program's path, where the PNG renderer is looked
// for beside (shell/PngRenderer.h); runs: the threads and the vector path of
// the bodies' computation (shell/RunEnvironment.h).
int runTonight(const CommandLine& command, const std::vector<std::string>& dataFolders, const SystemDate& today,
               const std::string& executable, const PlanetRunOptions& runs = {});
