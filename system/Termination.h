// Leaving cleanly on every signal that would end the program (SIGTERM,
// SIGHUP, SIGINT, SIGUSR1, SIGALRM, SIGXFSZ, a real-time signal, a fault...):
// registered temporary files are removed, the terminal is given back, and the
// signal is then raised again with its default action, so the parent sees
// the usual "killed by signal" status. A signal ignored at start stays
// ignored, and one that already has a handler keeps it. Whichever thread
// takes the signal, the clean-up runs on the main thread, which is the one
// that gives files their names; a thread's own fault is handled where it
// happens.
//
// The SIGXFSZ that the kernel sends for a write past the file-size limit
// (ulimit -f) does not end the program: the write fails with EFBIG, and the
// file layer reports that as the device error it is.
#pragma once

void installTerminationHandlers();

// The terminal backend's emergency restore; it must be async-signal-safe.
// Null: nothing to restore.
void setTerminalRestorer(void (*restorer)());

// While files take their names one after another (ReplacementGroup.h), a
// termination signal waits: it takes effect, as above, once
// endDeferredTermination is called, so that the files are all named or none
// is. A thread's own fault never waits. Installs the handlers.
void deferTermination();
void endDeferredTermination();
