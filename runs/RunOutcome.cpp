#include "runs/RunOutcome.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "console/DeviceError.h"

const char* const RUN_PANEL_LINE = "Calculation in progress - Please Wait.  Press Esc to abort.";
const char* const ERROR_LINES[2] = {"An Error has occurred and the calculation",
                                    "has been abandonned, press any key to continue"};
const char* const ABORTED_LINES[2] = {"Esc has been pressed and the calculation has been",
                                      "aborted.  Press any key to continue"};
const char* const COMPLETED_LINES[2] = {"The calculations have been completed and the file",
                                        "saved to disc.  Press any key to continue"};

RunOutcome finishRun(int key, StrOutput& out, ListingSink& sink) {
    if (key == DOS_KEY_ESC || !sink.delivered()) {
        discardStrFile(out);
        // A write that failed before the Esc goes with the file; left set,
        // the flag would refuse the next run's header with the error box.
        ioErrorFlag = 0;
        sink.message(14, 4, 2, ABORTED_LINES);
        return RunOutcome::Aborted;
    }
    // Only a file whose every write and whose close succeeded gets its name;
    // writeStrClosing removes it otherwise, so no incomplete file remains.
    if (ioErrorFlag == 1 || !writeStrClosing(out)) {
        discardStrFile(out);
        ioErrorFlag = 0;
        sink.message(10, 4, 2, ERROR_LINES);
        return RunOutcome::Failed;
    }
    sink.message(14, 4, 2, COMPLETED_LINES);
    return RunOutcome::Completed;
}

RunOutcome failAtStart(ListingSink& sink, int left, int top) {
    ioErrorFlag = 0;
    sink.message(left, top, 2, ERROR_LINES);
    return RunOutcome::Failed;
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
