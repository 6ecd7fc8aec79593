#include "runs/RunOutcome.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "system/DeviceError.h"

const char* const RUN_PANEL_LINE = "Calculation in progress - Please Wait.  Press Esc to abort.";
const char* const ERROR_LINES[2] = {"An Error has occurred and the calculation",
                                    "has been abandonned, press any key to continue"};
const char* const ABORTED_LINES[2] = {"Esc has been pressed and the calculation has been",
                                      "aborted.  Press any key to continue"};
const char* const COMPLETED_LINES[2] = {"The calculations have been completed and the file",
                                        "saved to disc.  Press any key to continue"};
const char* const NOTHING_LINES[1] = {"Nothing to calculate is there?"};

ClosingBox closingBox(const RunResult& result) {
    switch (result.outcome) {
        case RunOutcome::Completed: return {2, COMPLETED_LINES};
        case RunOutcome::Aborted: return {2, ABORTED_LINES};
        case RunOutcome::Refused:
            if (result.refusal == RunRefusal::NothingToCalculate) return {1, NOTHING_LINES};
            break;
        case RunOutcome::Failed: break;
    }
    return {2, ERROR_LINES};
}

RunResult finishRun(const TableEnd& end, StrOutput& out, ListingSink& sink, int records) {
    RunResult result;
    result.listed = true;
    if (end.aborted || !sink.delivered()) {
        discardStrFile(out);
        // A write that failed before the Esc goes with the file; left set,
        // the flag would refuse the next run's header with the error box.
        ioErrorFlag = 0;
        result.outcome = RunOutcome::Aborted;
        return result;
    }
    // Only a file whose every write and whose close succeeded gets its name;
    // writeStrClosing removes it otherwise, so no incomplete file remains.
    if (end.theory || end.writeFailed || !writeStrClosing(out)) {
        discardStrFile(out);
        ioErrorFlag = 0;
        result.outcome = RunOutcome::Failed;
        result.theory = end.theory;
        return result;
    }
    result.outcome = RunOutcome::Completed;
    result.records = records;
    return result;
}

RunResult failAtStart(bool theoryFileAsOutput) {
    ioErrorFlag = 0;
    RunResult result;
    if (theoryFileAsOutput) {
        result.outcome = RunOutcome::Refused;
        result.refusal = RunRefusal::TheoryFileAsOutput;
    }
    return result;
}

void listingPrintf(ListingSink& sink, const char* format, ...) {
    char buffer[256];
    std::va_list args;
    va_start(args, format);
    const int length = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (length <= 0) return;
    sink.write(std::string_view(buffer, static_cast<std::size_t>(length) < sizeof buffer ? length : sizeof buffer - 1));
}

void showTheoryNotice(ListingSink& sink, const TheoryProblem& problem) {
    using Kind = TheoryProblem::Kind;
    // A file that is there but is no regular file opens, as far as the
    // loader's messages go; reading it is what fails.
    const bool unopened = problem.atOpening && problem.kind != Kind::NotRegularFile;
    if (unopened && (problem.kind == Kind::BothMissing || problem.file == TheoryFile::Index))
        sink.notice("Index file not found !!!\r\n");
    if (unopened && (problem.kind == Kind::BothMissing || problem.file == TheoryFile::Terms))
        sink.notice("Planetary terms file not found !!!\r\n");
    if (problem.kind == Kind::OutOfMemory) sink.notice("Out of memory on planetary terms !\r\n");
}
