#include "console/Screen.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <vector>

#include "console/CodePage437.h"

namespace {

constexpr std::uint8_t START_ATTRIBUTE = 0x07;  // light grey on black

struct ScreenModel {
    std::array<std::array<ScreenCell, SCREEN_COLUMNS>, SCREEN_ROWS> cells{};
    // Window and cursor in 0-based screen coordinates.
    int left = 0, top = 0, right = SCREEN_COLUMNS - 1, bottom = SCREEN_ROWS - 1;
    int x = 0, y = 0;
    std::uint8_t attribute = START_ATTRIBUTE;
    bool wrap = true;
    CursorShape shape = CursorShape::Underline;
    std::uint64_t generation = 0;
};

ScreenModel freshModel() {
    ScreenModel model;
    for (auto& row : model.cells) {
        row.fill(ScreenCell{' ', START_ATTRIBUTE});
    }
    return model;
}

ScreenModel screen = freshModel();

void touch() { ++screen.generation; }

void fillRow(int row, int fromColumn, int toColumn) {
    for (int column = fromColumn; column <= toColumn; ++column) {
        screen.cells[row][column] = ScreenCell{' ', screen.attribute};
    }
}

void scrollWindowUp() {
    // A listing scrolls once a row: the window's part of each row moves up
    // in one copy.
    const std::size_t width = static_cast<std::size_t>(screen.right - screen.left + 1);
    for (int row = screen.top; row < screen.bottom; ++row) {
        std::memcpy(&screen.cells[row][screen.left], &screen.cells[row + 1][screen.left], width * sizeof(ScreenCell));
    }
    fillRow(screen.bottom, screen.left, screen.right);
}

// One character through the console's character services, as a DOS console
// writes it: BEL, BS, LF and CR are controls, everything else a glyph.
void putOne(std::uint8_t c) {
    switch (c) {
        case 7:
            break;
        case 8:
            if (screen.x > screen.left) {
                --screen.x;
            }
            break;
        case 10:
            ++screen.y;
            break;
        case 13:
            screen.x = screen.left;
            break;
        default:
            screen.cells[screen.y][screen.x] = ScreenCell{c, screen.attribute};
            ++screen.x;
            break;
    }
    if (screen.x > screen.right) {
        screen.x = screen.left;
        if (screen.wrap) {
            ++screen.y;
        }
    }
    if (screen.y > screen.bottom) {
        scrollWindowUp();
        screen.y = screen.bottom;
    }
}

bool isGlyph(std::uint8_t c) { return c != 7 && c != 8 && c != 10 && c != 13; }

// The characters of text, as putOne writes them one by one: the glyphs that
// land left of the window's right edge need none of its checks (the cursor
// stays in its row and in the window), so they are stored in a run.
void putText(const char* text, std::size_t length) {
    std::size_t i = 0;
    while (i < length) {
        const std::size_t room = screen.x < screen.right ? static_cast<std::size_t>(screen.right - screen.x) : 0;
        std::size_t run = 0;
        while (run < room && i + run < length && isGlyph(static_cast<std::uint8_t>(text[i + run]))) {
            ++run;
        }
        if (run == 0) {
            putOne(static_cast<std::uint8_t>(text[i++]));
            continue;
        }
        ScreenCell* cell = &screen.cells[screen.y][screen.x];
        for (std::size_t k = 0; k < run; ++k) {
            cell[k] = ScreenCell{static_cast<std::uint8_t>(text[i + k]), screen.attribute};
        }
        screen.x += static_cast<int>(run);
        i += run;
    }
}

bool validRect(int left, int top, int right, int bottom) {
    return left >= 1 && top >= 1 && right <= SCREEN_COLUMNS && bottom <= SCREEN_ROWS &&
           left <= right && top <= bottom;
}

}  // namespace

void selectTextMode() {
    const bool wrap = screen.wrap;  // the wrap switch is not part of the video mode
    const std::uint64_t generation = screen.generation;
    screen = freshModel();
    screen.wrap = wrap;
    screen.generation = generation;
    touch();
}

void setTextWindow(int left, int top, int right, int bottom) {
    if (!validRect(left, top, right, bottom)) {
        return;  // a DOS console ignores an impossible window
    }
    screen.left = left - 1;
    screen.top = top - 1;
    screen.right = right - 1;
    screen.bottom = bottom - 1;
    screen.x = screen.left;
    screen.y = screen.top;
    touch();
}

void gotoXY(int column, int row) {
    const int x = screen.left + column - 1;
    const int y = screen.top + row - 1;
    if (column < 1 || row < 1 || x > screen.right || y > screen.bottom) {
        return;  // outside the window: ignored, as DOS does
    }
    screen.x = x;
    screen.y = y;
    touch();
}

int whereX() { return screen.x - screen.left + 1; }
int whereY() { return screen.y - screen.top + 1; }

void setForeground(int colour) {
    screen.attribute = static_cast<std::uint8_t>((screen.attribute & 0xF0) | (colour & 0x0F));
}

void setBackground(int colour) {
    screen.attribute = static_cast<std::uint8_t>((screen.attribute & 0x8F) | ((colour & 0x07) << 4));
}

TextInfo getTextInfo() {
    TextInfo info{};
    info.windowLeft = static_cast<std::int16_t>(screen.left + 1);
    info.windowTop = static_cast<std::int16_t>(screen.top + 1);
    info.windowRight = static_cast<std::int16_t>(screen.right + 1);
    info.windowBottom = static_cast<std::int16_t>(screen.bottom + 1);
    info.attribute = screen.attribute;
    info.cursorX = static_cast<std::int16_t>(whereX());
    info.cursorY = static_cast<std::int16_t>(whereY());
    return info;
}

int consoleVprintf(const char* format, std::va_list args) {
    char small[512];
    std::va_list copy;
    va_copy(copy, args);
    const int length = std::vsnprintf(small, sizeof small, format, args);
    if (length < 0) {
        va_end(copy);
        return 0;
    }
    const char* text = small;
    std::vector<char> large;
    if (static_cast<std::size_t>(length) >= sizeof small) {
        large.resize(static_cast<std::size_t>(length) + 1);
        std::vsnprintf(large.data(), large.size(), format, copy);
        text = large.data();
    }
    va_end(copy);
    putText(text, static_cast<std::size_t>(length));
    touch();
    return length;
}

int consolePrintf(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    const int written = consoleVprintf(format, args);
    va_end(args);
    return written;
}

void consolePuts(const char* text) {
    putText(text, std::strlen(text));
    touch();
}

void consoleWrite(std::string_view text) {
    putText(text.data(), text.size());
    touch();
}

void consolePutChar(std::uint8_t character) {
    putOne(character);
    touch();
}

void clearWindow() {
    for (int row = screen.top; row <= screen.bottom; ++row) {
        fillRow(row, screen.left, screen.right);
    }
    screen.x = screen.left;
    screen.y = screen.top;
    touch();
}

void clearToEndOfRow() {
    fillRow(screen.y, screen.x, screen.right);
    touch();
}

void saveRect(int left, int top, int right, int bottom, std::uint8_t* buffer) {
    if (!validRect(left, top, right, bottom)) {
        return;
    }
    for (int row = top - 1; row < bottom; ++row) {
        for (int column = left - 1; column < right; ++column) {
            *buffer++ = screen.cells[row][column].character;
            *buffer++ = screen.cells[row][column].attribute;
        }
    }
}

void restoreRect(int left, int top, int right, int bottom, const std::uint8_t* buffer) {
    if (!validRect(left, top, right, bottom)) {
        return;
    }
    for (int row = top - 1; row < bottom; ++row) {
        for (int column = left - 1; column < right; ++column) {
            screen.cells[row][column].character = *buffer++;
            screen.cells[row][column].attribute = *buffer++;
        }
    }
    touch();
}

ScreenCell readCell(int column, int row) {
    if (column < 1 || row < 1 || column > SCREEN_COLUMNS || row > SCREEN_ROWS) {
        return ScreenCell{0, 0};
    }
    return screen.cells[row - 1][column - 1];
}

void setCursorShape(CursorShape shape) {
    screen.shape = shape;
    touch();
}

CursorShape cursorShape() { return screen.shape; }

void setAutoWrap(bool on) { screen.wrap = on; }

bool autoWrap() { return screen.wrap; }

std::string screenRowUtf8(int row) {
    std::string text;
    if (row < 1 || row > SCREEN_ROWS) {
        return text;
    }
    for (const ScreenCell& cell : screen.cells[row - 1]) {
        appendUtf8(text, cp437ToUnicode(cell.character));
    }
    return text;
}

std::string screenUtf8() {
    std::string text;
    for (int row = 1; row <= SCREEN_ROWS; ++row) {
        text += screenRowUtf8(row);
        text += '\n';
    }
    return text;
}

ScreenPosition cursorScreenPosition() { return ScreenPosition{screen.x + 1, screen.y + 1}; }

std::uint64_t screenGeneration() { return screen.generation; }
