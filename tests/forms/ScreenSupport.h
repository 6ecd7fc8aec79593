// Reading the headless screen back in tests of forms, jobs and the shell.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "console/Console.h"
#include "console/Screen.h"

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
inline std::string glyphs(int column, int row, int width = 1) {
    const std::string text = screenRowUtf8(row);
    auto advance = [&](std::size_t i) {
        ++i;
        while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
        return i;
    };
    std::size_t start = 0;
    for (int c = 1; c < column; ++c) start = advance(start);
    std::size_t end = start;
    for (int c = 0; c < width; ++c) end = advance(end);
    return text.substr(start, end - start);
}

inline std::string repeat(const char* glyph, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += glyph;
    return text;
}
