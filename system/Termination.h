// Leaving cleanly on every signal that would end the program (SIGTERM,
// SIGHUP, SIGINT, SIGUSR1, SIGALRM, SIGXFSZ, a real-time signal, a fault...):
// registered temporary files are removed, the terminal is given back, and the
// signal is then raised again with its default action, so the parent sees
// the usual "killed by signal" status. A signal ignored at start stays
// ignored, and one that already has a handler keeps it.
#pragma once

void installTerminationHandlers();

// The terminal backend's emergency restore; it must be async-signal-safe.
// Null: nothing to restore.
void setTerminalRestorer(void (*restorer)());
