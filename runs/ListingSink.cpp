#include "runs/ListingSink.h"

#include <string>

#include "console/CodePage437.h"
#include "console/KeyCodes.h"
#include "console/Keyboard.h"
#include "console/Screen.h"
#include "forms/Panel.h"

namespace {

constexpr int YELLOW = 14;
constexpr int BLUE = 1;
constexpr int WHITE = 15;

}  // namespace

void ScreenListing::begin(const char* panelLine) {
    // The two frames share row 5, which becomes the tee junctions between them.
    drawPanel(1, 5, 80, 25, YELLOW, BLUE);
    drawPanel(1, 1, 80, 5, YELLOW, BLUE);
    setForeground(WHITE);
    writeCentredLines(1, 1, 80, 5, 1, &panelLine);
    setTextWindow(2, 6, 79, 24);
}

// As the text was always drawn: up to a zero byte, if one ever came.
void ScreenListing::write(std::string_view text) { consoleWrite(text.substr(0, text.find('\0'))); }

bool ScreenListing::abortRequested() {
    if (!keyWaiting()) return false;
    const int key = readKey();
    if (key == DOS_KEY_EXTENDED) {
        readKey();
        return false;
    }
    return key == DOS_KEY_ESC;
}

// The terminal takes up the listing while the file is written; the box that
// follows then changes only its own cells.
void ScreenListing::listed() { flushScreen(); }

// A scripted run has no upper panel, and its Esc line would be wrong there.
void PlainTextListing::begin(const char*) {}

void PlainTextListing::write(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        // At the start of a line "\r" changes nothing; the runs only use it
        // there, right after "\n".
        if (c == '\r') continue;
        if (c == '\n') {
            out += '\n';
            continue;
        }
        appendUtf8(out, cp437ToUnicode(static_cast<std::uint8_t>(c)));
    }
    listing_ << out;
}
