// How a run ends, and the closing steps the planet run and the minor body run
// share: the file completed or discarded, the flag reset, the message shown.
#pragma once

#include "console/KeyCodes.h"
#include "runs/ListingSink.h"
#include "runs/StrFile.h"

enum class RunOutcome {
    NothingToCalculate,  // no file was created
    Completed,           // the file is in place under its name
    Aborted,             // Esc; no file was left
    Failed,              // a device error or a name that could not be used; no file was left
};

// The table's result (27 for Esc, else 0) and ioErrorFlag decide: the file is
// discarded or completed, and the matching message is shown. Resets the flag.
RunOutcome finishRun(int key, StrOutput& out, ListingSink& sink);

// The header could not be written: reset the flag and show the error box at
// the given place (the two runs put it at different rows).
RunOutcome failAtStart(ListingSink& sink, int left, int top);

// A line of the listing from printf conventions.
void listingPrintf(ListingSink& sink, const char* format, ...) __attribute__((format(printf, 2, 3)));

extern const char* const RUN_PANEL_LINE;
extern const char* const ERROR_LINES[2];
extern const char* const ABORTED_LINES[2];
extern const char* const COMPLETED_LINES[2];
