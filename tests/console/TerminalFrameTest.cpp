// The bytes of a frame, against controls that spell themselves out: a move
// to row r, column c (from 1) is "<r,c>", a rendition "{hex}", a glyph its
// ASCII character.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "console/TerminalFrame.h"

namespace {

constexpr std::uint8_t GREY = 0x07;

TerminalControls spelledControls() {
    TerminalControls controls;
    controls.moveTo.resize(SCREEN_ROWS * SCREEN_COLUMNS);
    for (int row = 0; row < SCREEN_ROWS; ++row)
        for (int column = 0; column < SCREEN_COLUMNS; ++column) {
            char text[16];
            std::snprintf(text, sizeof text, "<%d,%d>", row + 1, column + 1);
            controls.moveTo[static_cast<std::size_t>(row * SCREEN_COLUMNS + column)] = text;
        }
    controls.clearScreen = "[clear]";
    for (int attribute = 0; attribute < 256; ++attribute) {
        char text[8];
        std::snprintf(text, sizeof text, "{%02X}", attribute);
        controls.renditions[attribute] = text;
    }
    for (int character = 0; character < 256; ++character)
        controls.glyphs[character] = character >= 0x20 && character < 0x7F ? std::string(1, static_cast<char>(character)) : "?";
    controls.hideCursor = "[hide]";
    controls.showCursor = "[show]";
    return controls;
}

ScreenCells blankCells() {
    ScreenCells cells;
    for (auto& row : cells)
        for (ScreenCell& cell : row) cell = {' ', GREY};
    return cells;
}

constexpr FrameCursor HIDDEN{1, 1, false};

struct Change {
    int row;      // from 1
    int column;   // from 1
    char character;
    std::uint8_t attribute;
};

struct ChangeCase {
    const char* what;
    std::vector<Change> changes;
    bool lastCellScrolls;
    bool haveMargins;
    const char* expected;
};

class TerminalFrameChanges : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(TerminalFrameChanges, SendOnlyWhatChanged) {
    const ChangeCase& c = GetParam();
    TerminalControls controls = spelledControls();
    controls.lastCellScrolls = c.lastCellScrolls;
    if (c.haveMargins) {
        controls.marginsOff = "[-am]";
        controls.marginsOn = "[+am]";
    }
    TerminalFrame frame;
    ScreenCells cells = blankCells();
    std::string first;
    frame.draw(cells, HIDDEN, controls, first);
    for (const Change& change : c.changes)
        cells[static_cast<std::size_t>(change.row - 1)][static_cast<std::size_t>(change.column - 1)] = {
            static_cast<std::uint8_t>(change.character), change.attribute};
    std::string out;
    frame.draw(cells, HIDDEN, controls, out);
    EXPECT_EQ(out, c.expected) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TerminalFrameChanges,
    ::testing::Values(
        ChangeCase{"nothing changed", {}, false, false, ""},
        ChangeCase{"one cell", {{3, 5, 'A', GREY}}, false, false, "<3,5>A"},
        ChangeCase{"a run of cells, one move", {{3, 5, 'A', GREY}, {3, 6, 'B', GREY}}, false, false, "<3,5>AB"},
        ChangeCase{"a short gap is written again rather than moved over",
                   {{3, 5, 'A', GREY}, {3, 7, 'B', GREY}}, false, false, "<3,5>A B"},
        ChangeCase{"a long gap is moved over", {{3, 5, 'A', GREY}, {3, 20, 'B', GREY}}, false, false, "<3,5>A<3,20>B"},
        ChangeCase{"a gap in another rendition is moved over",
                   {{3, 5, 'A', 0x1E}, {3, 7, 'B', 0x1E}}, false, false, "<3,5>{1E}A<3,7>B"},
        ChangeCase{"the rendition is stated when it changes, once",
                   {{3, 5, 'A', 0x1E}, {3, 6, 'B', GREY}, {4, 1, 'C', GREY}}, false, false, "<3,5>{1E}A{07}B<4,1>C"},
        ChangeCase{"a row's last cell is not taken to wrap", {{3, 80, 'A', GREY}, {4, 1, 'B', GREY}}, false, false,
                   "<3,80>A<4,1>B"},
        ChangeCase{"the bottom-right cell where it cannot scroll", {{25, 80, 'Z', GREY}}, false, false, "<25,80>Z"},
        ChangeCase{"the bottom-right cell with the margins off around it", {{25, 80, 'Z', GREY}}, true, true,
                   "<25,80>[-am]Z[+am]"},
        ChangeCase{"the bottom-right cell left alone where it would scroll",
                   {{25, 79, 'Y', GREY}, {25, 80, 'Z', GREY}}, true, false, "<25,79>Y"}),
    [](const ::testing::TestParamInfo<ChangeCase>& info) { return "case" + std::to_string(info.index); });

TEST(TerminalFrame, FirstFrameClearsAndDrawsEveryCell) {
    const TerminalControls controls = spelledControls();
    TerminalFrame frame;
    ScreenCells cells = blankCells();
    cells[0][0] = {'X', 0x1E};
    std::string out;
    frame.draw(cells, HIDDEN, controls, out);
    std::string expected = "[clear]";
    for (int row = 1; row <= SCREEN_ROWS; ++row) {
        char move[16];
        std::snprintf(move, sizeof move, "<%d,1>", row);
        expected += move;
        if (row == 1) expected += "{1E}X{07}" + std::string(79, ' ');
        else expected += std::string(80, ' ');
    }
    expected += "[hide]";
    EXPECT_EQ(out, expected);
}

TEST(TerminalFrame, ForgettingDrawsAllAgainAndStatesRenditionAndCursor) {
    const TerminalControls controls = spelledControls();
    TerminalFrame frame;
    ScreenCells cells = blankCells();
    std::string out;
    frame.draw(cells, HIDDEN, controls, out);
    const std::string first = out;
    frame.forget();
    out.clear();
    frame.draw(cells, HIDDEN, controls, out);
    EXPECT_EQ(out, first);
}

TEST(TerminalFrame, CursorIsPlacedLastAndShownOrHiddenOnChange) {
    const TerminalControls controls = spelledControls();
    TerminalFrame frame;
    const ScreenCells cells = blankCells();
    std::string out;
    frame.draw(cells, HIDDEN, controls, out);

    struct Step {
        FrameCursor cursor;
        const char* expected;
    };
    const Step steps[] = {
        {{10, 4, true}, "<10,4>[show]"},
        {{10, 4, true}, "<10,4>"},   // the cells drawn before it may have moved it
        {{2, 7, true}, "<2,7>"},
        {{2, 7, false}, "[hide]"},
        {{2, 7, false}, ""},
    };
    for (const Step& step : steps) {
        out.clear();
        frame.draw(cells, step.cursor, controls, out);
        EXPECT_EQ(out, step.expected) << step.cursor.row << "," << step.cursor.column << " " << step.cursor.visible;
    }
}

}  // namespace
