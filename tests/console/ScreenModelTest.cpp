// The screen model behaves as the DOS console that every screen of the
// program was laid out for.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "console/Screen.h"
#include "support/ScreenSupport.h"

namespace {

class ScreenModel : public ::testing::Test {
protected:
    void SetUp() override { startHeadlessScreen(); }
};

struct PrintfCase {
    const char* name;
    std::function<void()> print;
    std::string expected;
};

TEST_F(ScreenModel, FormattedOutputFollowsPrintfIncludingStarWidthAndPrecision) {
    const std::vector<PrintfCase> cases = {
        {"star width and precision", [] { consolePrintf("%*.*f|", 8, 3, 3.14159); }, "   3.142|"},
        {"negative star width left-justifies", [] { consolePrintf("%*d|", -5, 42); }, "42   |"},
        {"star precision cuts a string", [] { consolePrintf("%.*s|", 3, "abcdef"); }, "abc|"},
        {"magnitude column of a listing row", [] { consolePrintf("      %4.1f", -1.25); }, "      -1.2"},
        {"percent and char", [] { consolePrintf("%c%%", 'x'); }, "x%"},
    };
    for (const PrintfCase& c : cases) {
        selectTextMode();
        c.print();
        EXPECT_EQ(cellText(1, 1, static_cast<int>(c.expected.size())), c.expected) << c.name;
        EXPECT_EQ(whereX(), static_cast<int>(c.expected.size()) + 1) << c.name;
    }
}

TEST_F(ScreenModel, PrintfReturnsCountAndHandlesTextLongerThanAnyRow) {
    const std::string longText(300, 'q');
    setTextWindow(1, 1, 80, 25);
    EXPECT_EQ(consolePrintf("%s", longText.c_str()), 300);
    // With wrap off all 300 characters land in row 1; 300 = 3*80 + 60.
    EXPECT_EQ(whereX(), 61);
    EXPECT_EQ(whereY(), 1);
    EXPECT_EQ(readCell(1, 2).character, ' ');
}

TEST_F(ScreenModel, LineFeedKeepsColumnAndCarriageReturnGoesToWindowsFirstColumn) {
    setTextWindow(10, 5, 30, 8);
    gotoXY(5, 1);
    consolePrintf("ab\ncd\r\nef");
    EXPECT_EQ(cellText(14, 5, 2), "ab");
    EXPECT_EQ(cellText(16, 6, 2), "cd");  // one row down, same column
    EXPECT_EQ(cellText(10, 7, 2), "ef");  // \r went to column 10, not column 1
    EXPECT_EQ(whereX(), 3);
    EXPECT_EQ(whereY(), 3);
}

TEST_F(ScreenModel, ListingScrollsOnlyTheWindowWhenALineFeedPassesItsBottom) {
    // The run listing: frame cells around the window must survive scrolling.
    for (int row = 1; row <= 25; ++row) {
        gotoXY(1, row);
        consolePutChar('#');
        gotoXY(80, row);
        consolePutChar('#');
    }
    setTextWindow(2, 6, 79, 24);
    setBackground(1);
    setForeground(15);
    for (int line = 1; line <= 25; ++line) {
        consolePrintf("line %02d\n\r", line);
    }
    // 19 window rows; the last "\n" scrolled once more, leaving the bottom blank.
    EXPECT_EQ(cellText(2, 6, 7), "line 08");
    EXPECT_EQ(cellText(2, 23, 7), "line 25");
    EXPECT_EQ(cellText(2, 24, 7), "       ");
    EXPECT_EQ(readCell(2, 24).attribute, 0x1F);  // the row scrolled in takes the current colours
    EXPECT_EQ(whereY(), 19);
    for (int row = 1; row <= 25; ++row) {
        EXPECT_EQ(readCell(1, row).character, '#') << row;
        EXPECT_EQ(readCell(80, row).character, '#') << row;
    }
    EXPECT_EQ(cellText(2, 5, 7), "       ");   // above the window: untouched
    EXPECT_EQ(cellText(2, 25, 7), "       ");  // below the window: untouched
}

TEST_F(ScreenModel, WithWrapOffACharacterPastTheRightEdgeContinuesOnTheSameRow) {
    setTextWindow(10, 3, 14, 4);
    consolePrintf("abcdefg");
    EXPECT_EQ(cellText(10, 3, 5), "fgcde");
    EXPECT_EQ(cellText(10, 4, 5), "     ");
    EXPECT_EQ(whereX(), 3);
    EXPECT_EQ(whereY(), 1);
}

TEST_F(ScreenModel, WritingTheLastCellOfTheScreenNeverScrolls) {
    gotoXY(1, 1);
    consolePutChar('T');
    gotoXY(80, 25);
    consolePutChar(188);  // a frame's bottom-right corner
    EXPECT_EQ(readCell(1, 1).character, 'T');
    EXPECT_EQ(readCell(80, 25).character, 188);
    EXPECT_EQ(whereX(), 1);
    EXPECT_EQ(whereY(), 25);
}

TEST_F(ScreenModel, WithWrapOnItBehavesAsADosConsoleWrapsAndScrolls) {
    setAutoWrap(true);
    gotoXY(1, 1);
    consolePutChar('T');
    gotoXY(79, 25);
    consolePrintf("xyz");
    // x and y fill the last two cells, the wrap scrolls, z starts the new row.
    EXPECT_EQ(readCell(1, 1).character, ' ');
    EXPECT_EQ(cellText(79, 24, 2), "xy");
    EXPECT_EQ(readCell(1, 25).character, 'z');
    EXPECT_EQ(whereX(), 2);
    EXPECT_EQ(whereY(), 25);
}

TEST_F(ScreenModel, BackspaceStopsAtTheWindowEdgeAndBellWritesNothing) {
    setTextWindow(10, 1, 20, 1);
    consolePrintf("ab\b\b\bX\aY");
    EXPECT_EQ(cellText(9, 1, 4), " XY ");
    EXPECT_EQ(whereX(), 3);
}

TEST_F(ScreenModel, ClearToEndOfRowBlanksFromTheCursorToTheWindowsRightEdgeOnly) {
    for (int row = 1; row <= 2; ++row) {
        gotoXY(1, row);
        consolePrintf("%s", std::string(80, 'x').c_str());
    }
    setTextWindow(10, 1, 20, 2);
    setBackground(7);
    setForeground(0);
    gotoXY(4, 1);
    clearToEndOfRow();
    EXPECT_EQ(cellText(1, 1, 25), "xxxxxxxxxxxx        xxxxx");
    EXPECT_EQ(readCell(13, 1).attribute, 0x70);
    EXPECT_EQ(readCell(12, 1).attribute, 0x07);
    EXPECT_EQ(cellText(1, 2, 80), std::string(80, 'x'));
    EXPECT_EQ(whereX(), 4);  // the cursor does not move
}

TEST_F(ScreenModel, ClearWindowBlanksOnlyTheWindowInTheCurrentColoursAndHomesTheCursor) {
    for (int row = 1; row <= 25; ++row) {
        gotoXY(1, row);
        consolePrintf("%s", std::string(80, 'x').c_str());
    }
    setTextWindow(5, 3, 8, 4);
    setBackground(1);
    setForeground(14);
    gotoXY(3, 2);
    clearWindow();
    EXPECT_EQ(cellText(4, 3, 6), "x    x");
    EXPECT_EQ(cellText(4, 4, 6), "x    x");
    EXPECT_EQ(cellText(4, 2, 6), "xxxxxx");
    EXPECT_EQ(cellText(4, 5, 6), "xxxxxx");
    EXPECT_EQ(readCell(5, 3).attribute, 0x1E);
    EXPECT_EQ(cursorScreenPosition().column, 5);
    EXPECT_EQ(cursorScreenPosition().row, 3);
}

TEST_F(ScreenModel, SaveAndRestoreRectangleRoundTripTwoBytesPerCell) {
    setTextWindow(1, 1, 80, 25);
    for (int row = 1; row <= 25; ++row) {
        setForeground(row % 16);
        gotoXY(1, row);
        for (int column = 1; column <= 80; ++column) {
            consolePutChar(static_cast<std::uint8_t>(32 + (row * 7 + column) % 200));
        }
    }
    std::vector<std::uint8_t> before(80 * 25 * 2);
    saveRect(1, 1, 80, 25, before.data());

    // Rectangle columns 8..64, rows 5..8, the size of a start-up message box.
    std::vector<std::uint8_t> under(2 * 57 * 4);
    saveRect(8, 5, 64, 8, under.data());
    EXPECT_EQ(under[0], readCell(8, 5).character);
    EXPECT_EQ(under[1], readCell(8, 5).attribute);
    EXPECT_EQ(under[2], readCell(9, 5).character);
    EXPECT_EQ(under[2 * 57], readCell(8, 6).character);  // row by row

    setTextWindow(8, 5, 64, 8);
    setBackground(1);
    clearWindow();
    restoreRect(8, 5, 64, 8, under.data());

    std::vector<std::uint8_t> after(80 * 25 * 2);
    saveRect(1, 1, 80, 25, after.data());
    EXPECT_EQ(after, before);
}

TEST_F(ScreenModel, CursorPositionsAreRelativeToTheTextWindow) {
    setTextWindow(10, 5, 30, 8);
    EXPECT_EQ(whereX(), 1);  // a new window puts the cursor at its top-left
    EXPECT_EQ(whereY(), 1);
    gotoXY(3, 2);
    EXPECT_EQ(cursorScreenPosition().column, 12);
    EXPECT_EQ(cursorScreenPosition().row, 6);
    gotoXY(22, 1);  // outside the window: ignored
    gotoXY(1, 5);
    gotoXY(0, 1);
    EXPECT_EQ(whereX(), 3);
    EXPECT_EQ(whereY(), 2);

    setForeground(15);
    setBackground(1);
    const TextInfo info = getTextInfo();
    EXPECT_EQ(info.windowLeft, 10);
    EXPECT_EQ(info.windowTop, 5);
    EXPECT_EQ(info.windowRight, 30);
    EXPECT_EQ(info.windowBottom, 8);
    EXPECT_EQ(info.attribute, 0x1F);
    EXPECT_EQ(info.cursorX, 3);
    EXPECT_EQ(info.cursorY, 2);

    setTextWindow(0, 1, 80, 25);  // impossible window: ignored
    setTextWindow(20, 1, 10, 25);
    EXPECT_EQ(getTextInfo().windowLeft, 10);
}

TEST_F(ScreenModel, ColoursComposeTheAttributeAndBackgroundIsLimitedToEightColours) {
    setForeground(14);
    setBackground(1);
    EXPECT_EQ(getTextInfo().attribute, 0x1E);
    setBackground(15);  // only 0..7 exist as backgrounds
    EXPECT_EQ(getTextInfo().attribute, 0x7E);
    setForeground(0);
    EXPECT_EQ(getTextInfo().attribute, 0x70);
}

TEST_F(ScreenModel, SelectTextModeGivesABlankBlackScreenWithTheWholeScreenAsWindow) {
    setTextWindow(10, 10, 20, 20);
    setBackground(1);
    consolePrintf("junk");
    setCursorShape(CursorShape::Hidden);
    selectTextMode();
    for (int row = 1; row <= 25; ++row) {
        for (int column = 1; column <= 80; ++column) {
            const ScreenCell cell = readCell(column, row);
            ASSERT_EQ(cell.character, ' ');
            ASSERT_EQ(cell.attribute >> 4, 0) << "background must be black";
        }
    }
    const TextInfo info = getTextInfo();
    EXPECT_EQ(info.windowLeft, 1);
    EXPECT_EQ(info.windowTop, 1);
    EXPECT_EQ(info.windowRight, 80);
    EXPECT_EQ(info.windowBottom, 25);
    EXPECT_EQ(info.cursorX, 1);
    EXPECT_EQ(info.cursorY, 1);
    EXPECT_EQ(cursorShape(), CursorShape::Underline);
    EXPECT_FALSE(autoWrap());  // the wrap switch belongs to the program, not the mode
}

TEST_F(ScreenModel, RowTextShowsCodePage437Glyphs) {
    const std::uint8_t frame[] = {201, 205, 187, ' ', 234, 248, 127, 1, 0};
    for (std::uint8_t c : frame) {
        consolePutChar(c);
    }
    const std::string row = screenRowUtf8(1);
    EXPECT_EQ(row.substr(0, std::strlen("╔═╗ Ω°⌂☺ ")), "╔═╗ Ω°⌂☺ ");
    EXPECT_EQ(screenRowUtf8(2), std::string(80, ' '));
    EXPECT_EQ(screenRowUtf8(26), "");
    EXPECT_EQ(screenUtf8(), row + "\n" + [] {
        std::string rest;
        for (int r = 2; r <= 25; ++r) rest += std::string(80, ' ') + "\n";
        return rest;
    }());
}

TEST_F(ScreenModel, EveryChangeAdvancesTheGenerationSoABackendCanSkipUnchangedScreens) {
    const auto start = screenGeneration();
    consolePutChar('a');
    const auto afterWrite = screenGeneration();
    EXPECT_GT(afterWrite, start);
    (void)readCell(1, 1);
    (void)whereX();
    EXPECT_EQ(screenGeneration(), afterWrite);
    setCursorShape(CursorShape::Hidden);
    EXPECT_GT(screenGeneration(), afterWrite);
    const auto beforeMode = screenGeneration();
    selectTextMode();
    EXPECT_GT(screenGeneration(), beforeMode);
}

// Text written at once lands in the same cells, with the cursor in the same
// place, as the same text written one character at a time: in windows of
// every shape (one column wide included), with wrap on and off, and with
// every control mixed into the glyphs.
TEST_F(ScreenModel, TextAtOnceMatchesTheSameTextCharacterByCharacter) {
    struct Window {
        int left, top, right, bottom;
    };
    const Window windows[] = {{1, 1, 80, 25}, {2, 6, 79, 24}, {10, 3, 10, 9}, {70, 20, 80, 25}, {5, 5, 6, 5}};
    const char pieces[] = {'a', 'B', ' ', '\xF8', '\xDB', '\0', '\a', '\b', '\n', '\r'};
    std::mt19937 random(11);
    auto cells = [] {
        std::vector<std::uint8_t> bytes(2 * SCREEN_COLUMNS * SCREEN_ROWS);
        saveRect(1, 1, SCREEN_COLUMNS, SCREEN_ROWS, bytes.data());
        return bytes;
    };
    for (const Window& w : windows) {
        for (const bool wrap : {true, false}) {
            for (int trial = 0; trial < 40; ++trial) {
                std::string text;
                const int length = static_cast<int>(random() % 400);
                for (int i = 0; i < length; ++i) {
                    // Mostly glyphs, in runs, as a listing has them.
                    text += random() % 4 == 0 ? pieces[random() % sizeof pieces] : static_cast<char>('0' + random() % 40);
                }
                const int startColumn = 1 + static_cast<int>(random() % static_cast<unsigned>(w.right - w.left + 1));
                auto start = [&] {
                    selectTextMode();
                    setAutoWrap(wrap);
                    setTextWindow(w.left, w.top, w.right, w.bottom);
                    gotoXY(startColumn, 1);
                    setForeground(static_cast<int>(trial % 16));
                };
                start();
                for (const char c : text) consolePutChar(static_cast<std::uint8_t>(c));
                const std::vector<std::uint8_t> oneByOne = cells();
                const ScreenPosition cursor = cursorScreenPosition();
                start();
                consoleWrite(text);
                EXPECT_EQ(cells(), oneByOne) << "window " << w.left << "," << w.top << "-" << w.right << ","
                                             << w.bottom << " wrap " << wrap << " trial " << trial;
                EXPECT_EQ(cursorScreenPosition().column, cursor.column);
                EXPECT_EQ(cursorScreenPosition().row, cursor.row);
            }
        }
    }
    setAutoWrap(true);
}

}  // namespace
