// The ncursesw backend: renders the screen model on a real terminal and
// decodes its input into DOS key codes.
#pragma once

#include <memory>

#include "console/Backend.h"

// Null when standard input/output is not a terminal ncurses can drive.
std::unique_ptr<ConsoleBackend> makeTerminalBackend();
