// Leaving cleanly on SIGTERM, SIGHUP, SIGINT and SIGQUIT: registered
// temporary files are removed, the terminal is given back, and the signal is
// then raised again with its default action, so the parent sees the usual
// "killed by signal" status. A signal ignored at start stays ignored.
#pragma once

void installTerminationHandlers();

// The terminal backend's emergency restore; it must be async-signal-safe.
// Null: nothing to restore.
void setTerminalRestorer(void (*restorer)());
