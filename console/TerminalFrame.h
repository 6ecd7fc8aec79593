// The bytes that bring a terminal from the cells it shows to those of the
// screen model: the cells that changed, each rendition and cursor movement
// only where it changes, and the cursor last. The terminal's own control
// strings come in TerminalControls, worked out once from its terminfo entry,
// so a frame is a plain function of the two pictures.
//
// A frame is built in one buffer and written at once: ncurses made the same
// frame of 1500 cells a line at a time, 0.2-0.7 ms from the model to the
// terminal, most of it comparing its own copies of the screen.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "console/Screen.h"

using ScreenCells = std::array<std::array<ScreenCell, SCREEN_COLUMNS>, SCREEN_ROWS>;

// What a terminal is told; every string may be empty where the terminal
// lacks the capability.
struct TerminalControls {
    // Cursor to a cell, by row * SCREEN_COLUMNS + column, both from 0.
    std::vector<std::string> moveTo;
    // Blank screen in the terminal's default rendition.
    std::string clearScreen;
    // Each DOS attribute's whole rendition, from the default one.
    std::string renditions[256];
    // Each code page 437 character as the terminal's bytes.
    std::string glyphs[256];
    std::string hideCursor;
    std::string showCursor;
    // A terminal that scrolls once its bottom-right cell is written
    // (automatic margins without the delayed wrap) gets that cell between
    // these two; without them the cell is left alone.
    bool lastCellScrolls = false;
    std::string marginsOff;
    std::string marginsOn;
};

// Where the model's cursor is (rows and columns from 1) and whether it shows.
struct FrameCursor {
    int row;
    int column;
    bool visible;
};

class TerminalFrame {
public:
    // Nothing is known of what the terminal shows (a start, a resize, or
    // something else drew on it): the next frame clears it and draws every
    // cell, and states the rendition and the cursor afresh.
    void forget() { known_ = false; }

    // Appends to `out` what turns the terminal from the last frame into
    // `cells` with the cursor as given; the frame is then taken as shown.
    void draw(const ScreenCells& cells, FrameCursor cursor, const TerminalControls& controls, std::string& out);

private:
    ScreenCells shown_{};
    bool known_ = false;
    int rendition_ = -1;       // the DOS attribute the terminal draws in; -1 unknown
    int cursorVisible_ = -1;   // 1 shown, 0 hidden, -1 unknown
};
