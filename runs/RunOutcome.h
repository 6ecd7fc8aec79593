// How a run ended, as the run returns it, and the texts of its closing boxes.
// The run itself shows no box: the full-screen program turns the result into
// its message box, the scripted runs into a message and an exit status.
#pragma once

#include <string>

#include "astro/TheoryLoader.h"
#include "runs/ListingSink.h"
#include "runs/StrFile.h"

enum class RunOutcome {
    Completed,  // the file is in place under its name
    Aborted,    // Esc, or a listing that could not be written; no file was left
    Refused,    // nothing was computed and no file was created
    Failed,     // a device error, a name that could not be used or bad theory data; no file was left
};

enum class RunRefusal {
    None,
    NothingToCalculate,  // every schedule is "none"
    TheoryFileAsOutput,  // the name leads to PLANETS.NDX or PLANETS.DAT
};

struct RunResult {
    RunOutcome outcome = RunOutcome::Failed;
    int records = 0;                       // Completed: the records of the file
    RunRefusal refusal = RunRefusal::None;  // Refused: why
    TheoryProblem theory;                  // Failed because of the theory files: what is wrong with them
    bool listed = false;                   // the run screen was shown before the end
};

// The lines of the closing box of a result: count and text.
struct ClosingBox {
    int count;
    const char* const* lines;
};
ClosingBox closingBox(const RunResult& result);

// How the table of a run ended.
struct TableEnd {
    bool aborted = false;       // Esc
    bool writeFailed = false;   // a record could not be written
    TheoryProblem theory;       // a theory record could not be loaded
};

// The table's end and the listing's delivery decide: the file is completed,
// or discarded. Resets ioErrorFlag, which a failed write raised.
RunResult finishRun(const TableEnd& end, StrOutput& out, ListingSink& sink, int records);

// The header could not be written: reset the flag; the run never started.
RunResult failAtStart(bool theoryFileAsOutput);

// A line of the listing from printf conventions.
void listingPrintf(ListingSink& sink, const char* format, ...) __attribute__((format(printf, 2, 3)));

// What the loader of the theory says at the cursor when it cannot load a
// record (the files cannot be opened, no memory), shown as the listing goes.
void showTheoryNotice(ListingSink& sink, const TheoryProblem& problem);

extern const char* const RUN_PANEL_LINE;
extern const char* const ERROR_LINES[2];
extern const char* const ABORTED_LINES[2];
extern const char* const COMPLETED_LINES[2];
extern const char* const NOTHING_LINES[1];
