// The ncursesw backend: renders the screen model on a real terminal and
// decodes its input into DOS key codes.
#pragma once

#include <memory>

#include "console/Backend.h"

// Null when standard input/output is not a terminal ncurses can drive.
std::unique_ptr<ConsoleBackend> makeTerminalBackend();

// Why the latest makeTerminalBackend gave null, as a message without the
// program's name ("TERM is not set; ..."); empty before any failure.
const char* terminalStartFailure();
