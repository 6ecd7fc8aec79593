// A program that uses nothing but the console layer, for the real-terminal
// tests: a full-screen double frame (its bottom-right corner is the last
// cell, which must not scroll), some code page 437 glyphs, and a line that
// shows the DOS codes of every key pressed. 'u' shows the underline cursor
// at column 10, row 4, 'h' hides it again, 'q' ends the program.
//
//   console_demo            the frame and the key line
//   console_demo listing    also a listing scrolling in rows 6..24 while the
//                           keyboard is polled; Esc stops it
#include <cstdio>
#include <cstring>
#include <string>

#include "console/Console.h"
#include "console/Keyboard.h"
#include "console/Screen.h"

namespace {

void drawFrame() {
    setForeground(14);
    setBackground(1);
    clearWindow();
    for (int row = 1; row <= SCREEN_ROWS; ++row) {
        for (int column = 1; column <= SCREEN_COLUMNS; ++column) {
            const bool top = row == 1;
            const bool bottom = row == SCREEN_ROWS;
            const bool left = column == 1;
            const bool right = column == SCREEN_COLUMNS;
            std::uint8_t c = 0;
            if (top && left) c = 201;
            else if (top && right) c = 187;
            else if (bottom && left) c = 200;
            else if (bottom && right) c = 188;
            else if (top || bottom) c = 205;
            else if (left || right) c = 186;
            if (c != 0) {
                gotoXY(column, row);
                consolePutChar(c);
            }
        }
    }
    setForeground(15);
    gotoXY(3, 2);
    consolePrintf("CONSOLE DEMO  23.5%c  %c  %*s", 248, 234, 6, "right");
}

void showKeys(const std::string& keys) {
    gotoXY(3, 3);
    consolePrintf("keys:%-.*s", 70, keys.c_str());
    clearToEndOfRow();
    gotoXY(80, 3);
    consolePutChar(186);
}

void runListing() {
    setTextWindow(2, 6, 79, 24);
    for (int line = 1;; ++line) {
        consolePrintf("listing row %d\n\r", line);
        if (keyWaiting()) {
            const int key = readKey();
            if (key == 0) {
                readKey();
            } else if (key == 27) {
                setTextWindow(1, 1, 80, 25);
                gotoXY(3, 4);
                consolePrintf("listing stopped at row %d", line);
                return;
            }
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (!useTerminalBackend()) {
        std::fprintf(stderr, "console_demo: needs a terminal\n");
        return 1;
    }
    selectTextMode();
    setAutoWrap(false);
    drawFrame();
    setCursorShape(CursorShape::Hidden);
    if (argc > 1 && std::strcmp(argv[1], "listing") == 0) {
        runListing();
    }
    std::string keys;
    for (;;) {
        const int key = readKey();
        if (key == 'q') {
            break;
        }
        keys += ' ';
        keys += std::to_string(key);
        showKeys(keys);
        if (key == 'u') {  // the editing cursor, at a known cell
            gotoXY(10, 4);
            setCursorShape(CursorShape::Underline);
        } else if (key == 'h') {
            setCursorShape(CursorShape::Hidden);
        }
    }
    endConsole();
    std::printf("console demo ended\n");
    return 0;
}
