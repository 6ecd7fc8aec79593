// The text console: an 80 x 25 grid of cells (CP437 code + DOS attribute) and
// the text state (window, cursor, colours, wrap, cursor shape) that every
// screen of the program is written through. The grid is the single truth; a
// backend (terminal or headless) only renders it.
//
// Coordinates: screen columns 1..80, rows 1..25. Window-relative positions
// (gotoXY, whereX, whereY) are 1-based within the current text window.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <string>
#include <string_view>

constexpr int SCREEN_COLUMNS = 80;
constexpr int SCREEN_ROWS = 25;

struct ScreenCell {
    std::uint8_t character;  // code page 437
    std::uint8_t attribute;  // DOS attribute: background << 4 | foreground
};

// Window, attribute and cursor, as a DOS console reports its whole text state.
struct TextInfo {
    std::int16_t windowLeft, windowTop, windowRight, windowBottom;  // screen coordinates
    std::uint8_t attribute;
    std::int16_t cursorX, cursorY;  // window-relative, 1-based
};

enum class CursorShape { Hidden, Underline };

// Selects the 80 x 25 colour text mode (a fresh, blank black screen and the
// whole screen as the window). Also the state after start.
void selectTextMode();

// As on DOS: a new window puts the cursor at its top-left cell; a window
// that does not fit the screen (or has left > right, top > bottom) is
// ignored, and so is a gotoXY outside the current window.
void setTextWindow(int left, int top, int right, int bottom);
void gotoXY(int column, int row);
int whereX();
int whereY();

void setForeground(int colour);   // 0..15
void setBackground(int colour);   // 0..7
TextInfo getTextInfo();

// Formatted output at the cursor, printf conventions (including '*' width and
// precision). "\n" moves one row down in the same column and scrolls the
// window at its bottom; "\r" returns to the window's first column. With wrap
// off, a character past the right edge continues at the left edge of the same
// row. BEL is not shown and BS moves one cell left within the window; every
// other code is a glyph. Returns the number of characters written.
int consolePrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
int consoleVprintf(const char* format, std::va_list args);
void consolePuts(const char* text);   // like consolePrintf("%s", text)
void consoleWrite(std::string_view text);   // the same, a zero byte drawn as a glyph
void consolePutChar(std::uint8_t character);

void clearWindow();      // blanks in the current colours, cursor to 1,1
void clearToEndOfRow();  // from the cursor to the window's right edge

// Copy a screen rectangle (screen coordinates, inclusive) to memory and back:
// 2 bytes a cell, character then attribute, row by row.
void saveRect(int left, int top, int right, int bottom, std::uint8_t* buffer);
void restoreRect(int left, int top, int right, int bottom, const std::uint8_t* buffer);

ScreenCell readCell(int column, int row);  // screen coordinates

void setCursorShape(CursorShape shape);
CursorShape cursorShape();

void setAutoWrap(bool on);

// Pushes the grid to the backend now (the keyboard functions do this before
// they wait, and at a limited rate while a run polls).
void flushScreen();

// --- Reading the model back (tests, diagnostics, backends) ---

bool autoWrap();

// One screen row (1..25) as UTF-8 text, 80 glyphs, trailing blanks kept.
std::string screenRowUtf8(int row);
// All 25 rows, each followed by '\n' (handy in test failure messages).
std::string screenUtf8();

struct ScreenPosition {
    int column;  // 1..80
    int row;     // 1..25
};
ScreenPosition cursorScreenPosition();

// Changes whenever a cell, the cursor or its shape changes; lets a backend
// skip rendering a screen it has already shown.
std::uint64_t screenGeneration();
