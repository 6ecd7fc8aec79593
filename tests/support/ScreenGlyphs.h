// Reading cells back out of a screen row held as UTF-8 text.
#pragma once

#include <string>

// The glyphs of cells column..column+width-1 (1-based) of one screen row in
// UTF-8. Box and accented characters take two or three bytes, so cells are
// counted by code point, never by byte.
inline std::string glyphsOfRow(const std::string& row, int column, int width = 1) {
    auto next = [&](std::size_t i) {
        ++i;
        while (i < row.size() && (static_cast<unsigned char>(row[i]) & 0xC0) == 0x80) ++i;
        return i;
    };
    std::size_t start = 0;
    for (int c = 1; c < column; ++c) start = next(start);
    std::size_t end = start;
    for (int c = 0; c < width; ++c) end = next(end);
    return row.substr(start, end - start);
}
