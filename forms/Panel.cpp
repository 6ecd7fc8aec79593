#include "forms/Panel.h"

#include <cstdint>

#include "console/Screen.h"

namespace {

enum BoxArm : std::uint8_t { ArmUp = 1, ArmDown = 2, ArmLeft = 4, ArmRight = 8 };

struct BoxCharacter {
    std::uint8_t code;
    std::uint8_t arms;
};

constexpr BoxCharacter BOX_CHARACTERS[] = {
    {185, ArmUp | ArmDown | ArmLeft},            // ╣
    {186, ArmUp | ArmDown},                      // ║
    {187, ArmDown | ArmLeft},                    // ╗
    {188, ArmUp | ArmLeft},                      // ╝
    {200, ArmUp | ArmRight},                     // ╚
    {201, ArmDown | ArmRight},                   // ╔
    {202, ArmUp | ArmLeft | ArmRight},           // ╩
    {203, ArmDown | ArmLeft | ArmRight},         // ╦
    {204, ArmUp | ArmDown | ArmRight},           // ╠
    {205, ArmLeft | ArmRight},                   // ═
    {206, ArmUp | ArmDown | ArmLeft | ArmRight}, // ╬
};

// Arms of a double-line box character of code page 437 (0 for any other code).
std::uint8_t boxArmsOf(std::uint8_t character) {
    for (const BoxCharacter& box : BOX_CHARACTERS)
        if (box.code == character) return box.arms;
    return 0;
}

// The box character that has exactly the given arms (0 if none has).
std::uint8_t boxCharacterWith(std::uint8_t arms) {
    for (const BoxCharacter& box : BOX_CHARACTERS)
        if (box.arms == arms) return box.code;
    return 0;
}

// One frame cell: where it is, the arms it has of its own, and the directions
// that point away from the panel. Only the existing character's arms in those
// directions survive; the ones pointing inwards would end in the cleared interior.
void drawFrameCell(int column, int row, std::uint8_t ownArms, std::uint8_t outward, int windowLeft, int windowTop) {
    const std::uint8_t existing = boxArmsOf(readCell(column, row).character);
    const std::uint8_t arms = ownArms | (existing & outward);
    std::uint8_t character = boxCharacterWith(arms);
    if (character == 0) character = boxCharacterWith(ownArms);
    gotoXY(column - windowLeft + 1, row - windowTop + 1);
    consolePutChar(character);
}

}  // namespace

void drawPanel(int left, int top, int right, int bottom, int foreground, int background) {
    setTextWindow(left, top, right, bottom);
    setForeground(foreground);
    setBackground(background);

    auto cell = [&](int column, int row, std::uint8_t ownArms) {
        std::uint8_t outward = 0;
        if (row == top) outward |= ArmUp;
        if (row == bottom) outward |= ArmDown;
        if (column == left) outward |= ArmLeft;
        if (column == right) outward |= ArmRight;
        drawFrameCell(column, row, ownArms, outward, left, top);
    };

    cell(left, top, ArmRight | ArmDown);
    cell(left, bottom, ArmRight | ArmUp);
    cell(right, top, ArmLeft | ArmDown);
    cell(right, bottom, ArmLeft | ArmUp);
    for (int row = top + 1; row < bottom; ++row) {
        cell(left, row, ArmUp | ArmDown);
        cell(right, row, ArmUp | ArmDown);
    }
    for (int column = left + 1; column < right; ++column) {
        cell(column, top, ArmLeft | ArmRight);
        cell(column, bottom, ArmLeft | ArmRight);
    }

    if (right - left >= 2 && bottom - top >= 2) {
        setTextWindow(left + 1, top + 1, right - 1, bottom - 1);
        clearWindow();
        gotoXY(2, 2);
    }
}

void writeCentredLines(int left, int top, int right, int bottom, int count, const char* const* lines) {
    const TextInfo before = getTextInfo();
    const int height = bottom - top - 1;
    const int width = right - left - 1;
    if (height >= 1 && width >= 1) {
        setTextWindow(left + 1, top + 1, right - 1, bottom - 1);
        clearWindow();
        const int firstRow = (height - count) / 2 + 1;
        for (int i = 0; i < count; ++i) {
            int length = 0;
            while (lines[i][length] != '\0') ++length;
            int column = (width - length) / 2 + 1;
            if (column < 1) column = 1;  // an over-long line starts at the left edge
            gotoXY(column, firstRow + i);
            consolePuts(lines[i]);
        }
    }
    setTextWindow(before.windowLeft, before.windowTop, before.windowRight, before.windowBottom);
    gotoXY(before.cursorX, before.cursorY);
}
