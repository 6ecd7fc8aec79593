// Choosing how the console is shown, once at start, and giving the terminal
// back at the end.
#pragma once

// Takes the terminal (alternate screen, no echo, raw keys) and renders the
// screen model on it. False when standard input and output are not a usable
// terminal; the console then stays headless. Installs the handlers that give
// the terminal back on SIGTERM, SIGHUP, SIGINT and SIGQUIT, and an exit hook.
// A terminal smaller than 80 x 25 shows a notice to enlarge it instead of the
// screen; readKey() then waits until it is large enough, and keys typed at
// the notice are dropped (the user could not see what they would act on).
bool useTerminalBackend();

// Scripted keys and no terminal, for tests (see Headless.h). Also puts the
// screen model back into its start state.
void useHeadlessBackend();

// Leaves the terminal as it was found (main screen, cursor, modes). Safe to
// call more than once and with any backend.
void endConsole();
