// Reading the headless screen back in tests of forms, jobs and the shell.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "console/Console.h"
#include "console/Screen.h"
#include "support/ScreenGlyphs.h"

// A fresh headless screen in the state the program keeps it in: wrap off, so
// writing the last cell of a window never scrolls.
inline void startHeadlessScreen() {
    useHeadlessBackend();
    setAutoWrap(false);
}

using ScreenRows = std::array<std::string, SCREEN_ROWS + 1>;  // [1..25], UTF-8

inline ScreenRows captureScreen() {
    ScreenRows rows;
    for (int row = 1; row <= SCREEN_ROWS; ++row) rows[row] = screenRowUtf8(row);
    return rows;
}

inline std::uint8_t characterAt(int column, int row) { return readCell(column, row).character; }
inline std::uint8_t attributeAt(int column, int row) { return readCell(column, row).attribute; }

// The characters of cells column..column+width-1 of a row, as code page 437 bytes.
inline std::string cellText(int column, int row, int width) {
    std::string text;
    for (int i = 0; i < width; ++i) text += static_cast<char>(characterAt(column + i, row));
    return text;
}

constexpr std::uint8_t attribute(int foreground, int background) {
    return static_cast<std::uint8_t>(background << 4 | foreground);
}

// The glyphs of cells column..column+width-1 of a screen row, as UTF-8.
inline std::string glyphs(int column, int row, int width = 1) { return glyphsOfRow(screenRowUtf8(row), column, width); }

// The same of a captured screen.
inline std::string glyphsOf(const ScreenRows& screen, int column, int row, int width = 1) {
    return glyphsOfRow(screen[row], column, width);
}

inline std::string repeat(const char* glyph, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += glyph;
    return text;
}
