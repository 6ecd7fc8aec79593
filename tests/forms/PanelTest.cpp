/*
 * Draws panels, centred lines and a message box on a headless screen and reads the cells back. A
 * panel frame has to join the double lines already on the screen, clear its interior and leave the
 * text window set to that interior. Centred lines and the message box, in contrast, have to put
 * back the window and cursor they found. The parameterised suites share the screen set-up of
 * PanelTest.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <string>
#include <vector>

#include "console/Console.h"
#include "console/Headless.h"
#include "forms/MessageBox.h"
#include "forms/Panel.h"
#include "support/ScreenSupport.h"

namespace {

struct Frame {
    int left, top, right, bottom;
};

void draw(const Frame& f) { drawPanel(f.left, f.top, f.right, f.bottom, 14, 1); }

class PanelTest : public ::testing::Test {
protected:
    void SetUp() override { startHeadlessScreen(); }
};

TEST_F(PanelTest, FrameOnEmptyScreenHasPlainCornersAndClearedInterior) {
    setForeground(7);
    setBackground(0);
    gotoXY(5, 3);
    consolePuts("XXXXXXXXXX");  // inside and across where the panel goes
    drawPanel(3, 2, 12, 6, 14, 1);

    EXPECT_EQ(glyphs(1, 2, 13), "  ╔════════╗ ");
    EXPECT_EQ(characterAt(3, 6), 200);
    EXPECT_EQ(characterAt(12, 6), 188);
    for (int row = 3; row <= 5; ++row) {
        EXPECT_EQ(characterAt(3, row), 186);
        EXPECT_EQ(characterAt(12, row), 186);
        EXPECT_EQ(cellText(4, row, 8), std::string(8, ' ')) << "row " << row;
        EXPECT_EQ(attributeAt(4, row), attribute(14, 1));
    }
    EXPECT_EQ(attributeAt(3, 2), attribute(14, 1));

    const TextInfo info = getTextInfo();
    EXPECT_EQ(info.windowLeft, 4);
    EXPECT_EQ(info.windowTop, 3);
    EXPECT_EQ(info.windowRight, 11);
    EXPECT_EQ(info.windowBottom, 5);
    // Cursor positions count from the window's corner, so 2, 2 in the window at 4, 3 is screen
    // column 5, row 4.
    EXPECT_EQ(info.cursorX, 2);
    EXPECT_EQ(info.cursorY, 2);
    EXPECT_EQ(info.attribute, attribute(14, 1));
}

struct JunctionCase {
    const char* name;
    std::vector<Frame> frames;
    int column, row;
    const char* expected;  // one glyph
};

std::ostream& operator<<(std::ostream& out, const JunctionCase& c) { return out << c.name; }

class PanelJunctionTest : public PanelTest, public ::testing::WithParamInterface<JunctionCase> {};

TEST_P(PanelJunctionTest, JoinsWithExistingFrames) {
    const JunctionCase& c = GetParam();
    // The order counts: a frame joins with what earlier ones left on the screen.
    for (const Frame& f : c.frames) draw(f);
    EXPECT_EQ(glyphs(c.column, c.row), c.expected);
}

// A junction keeps the arms of the old line that lie outside the new panel and adds those of the
// new frame. In crossingLineLeftSide the line of row 10 meets the side at column 10; its part to
// the right is cleared with the interior, so the arms up, down and left remain: ╣. In
// cornerOnCorner ╝ and ╔ add up to all four arms, ╬.
INSTANTIATE_TEST_SUITE_P(
    Cases, PanelJunctionTest,
    ::testing::Values(
        JunctionCase{"helpPanelLeftTee", {{1, 1, 80, 18}, {1, 18, 80, 25}}, 1, 18, "╠"},
        JunctionCase{"helpPanelRightTee", {{1, 1, 80, 18}, {1, 18, 80, 25}}, 80, 18, "╣"},
        JunctionCase{"helpPanelSharedEdge", {{1, 1, 80, 18}, {1, 18, 80, 25}}, 40, 18, "═"},
        JunctionCase{"crossingLineLeftSide", {{1, 1, 80, 10}, {10, 5, 20, 15}}, 10, 10, "╣"},
        JunctionCase{"crossingLineRightSide", {{1, 1, 80, 10}, {10, 5, 20, 15}}, 20, 10, "╠"},
        JunctionCase{"innerPanelOnBottomEdgeLeft", {{1, 1, 80, 18}, {14, 3, 67, 18}}, 14, 18, "╩"},
        JunctionCase{"innerPanelOnBottomEdgeRight", {{1, 1, 80, 18}, {14, 3, 67, 18}}, 67, 18, "╩"},
        JunctionCase{"innerPanelTopSideUntouched", {{1, 1, 80, 18}, {14, 3, 67, 18}}, 14, 3, "╔"},
        JunctionCase{"cornerOnCorner", {{1, 1, 10, 10}, {10, 10, 20, 20}}, 10, 10, "╬"},
        JunctionCase{"cornerOnSide", {{1, 1, 10, 20}, {10, 5, 20, 15}}, 10, 5, "╠"},
        // The lower panel's top edge then the help panel: the inner panel's
        // junctions carry over into the help panel's top edge.
        JunctionCase{"informationOverHelpPanel", {{1, 1, 80, 18}, {1, 18, 80, 25}, {14, 3, 67, 18}, {1, 18, 80, 25}},
                     14, 18, "╩"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PanelTest, CrossingLineIsClearedInsideThePanel) {
    draw({1, 1, 80, 10});
    draw({10, 5, 20, 15});
    EXPECT_EQ(cellText(11, 10, 9), std::string(9, ' '));
    EXPECT_EQ(characterAt(9, 10), 205);
    EXPECT_EQ(characterAt(21, 10), 205);
}

TEST_F(PanelTest, HelpPanelRowReadsTeeLineTee) {
    draw({1, 1, 80, 18});
    draw({1, 18, 80, 25});
    EXPECT_EQ(screenRowUtf8(18), "╠" + repeat("═", 78) + "╣");
}

// The expected column is (interiorWidth - length) / 2 + 1 with the half rounded down: 12 and 3
// give 9 / 2 + 1 = 5.
struct CentringCase {
    int interiorWidth;
    int length;
    int expectedColumn;  // interior column of the first character
};

std::ostream& operator<<(std::ostream& out, const CentringCase& c) {
    return out << "width " << c.interiorWidth << " length " << c.length;
}

class CentringTest : public PanelTest, public ::testing::WithParamInterface<CentringCase> {};

TEST_P(CentringTest, LineStartsAtTruncatedHalfOfTheSpareWidth) {
    const CentringCase& c = GetParam();
    const int left = 1;
    drawPanel(left, 2, left + c.interiorWidth + 1, 4, 15, 1);
    const std::string line(static_cast<std::size_t>(c.length), 'x');
    const char* lines[] = {line.c_str()};
    writeCentredLines(left, 2, left + c.interiorWidth + 1, 4, 1, lines);
    const int firstScreenColumn = left + c.expectedColumn;
    // Ahead of the text is the frame if the line starts in interior column 1, otherwise a blank.
    EXPECT_EQ(characterAt(firstScreenColumn - 1, 3), firstScreenColumn - 1 == left ? 186 : ' ');
    EXPECT_EQ(cellText(firstScreenColumn, 3, c.length), line);
}

INSTANTIATE_TEST_SUITE_P(Cases, CentringTest,
                         ::testing::Values(CentringCase{12, 12, 1}, CentringCase{12, 11, 1}, CentringCase{12, 10, 2},
                                           CentringCase{12, 3, 5}, CentringCase{78, 51, 14}));

TEST_F(PanelTest, CentredLinesKeepWindowCursorAndColoursAndCentreVertically) {
    drawPanel(1, 18, 80, 25, 14, 1);
    // A window and cursor unlike those drawPanel leaves, so that a call that fails to put them
    // back shows.
    setTextWindow(3, 4, 30, 9);
    gotoXY(7, 2);
    setForeground(15);
    // 29 characters in 78 columns start at interior column (78 - 29) / 2 + 1 = 25, screen column
    // 26.
    const char* oneLine[] = {"Press Enter for previous menu"};
    writeCentredLines(1, 18, 80, 25, 1, oneLine);
    const TextInfo info = getTextInfo();
    EXPECT_EQ(info.windowLeft, 3);
    EXPECT_EQ(info.windowTop, 4);
    EXPECT_EQ(info.windowRight, 30);
    EXPECT_EQ(info.windowBottom, 9);
    EXPECT_EQ(info.cursorX, 7);
    EXPECT_EQ(info.cursorY, 2);
    // One line of six rows: interior row (6 - 1) / 2 + 1 = 3, screen row 21.
    EXPECT_EQ(cellText(26, 21, 29), "Press Enter for previous menu");
    EXPECT_EQ(attributeAt(26, 21), attribute(15, 1));
    for (int row : {19, 20, 22, 23, 24}) EXPECT_EQ(cellText(2, row, 78), std::string(78, ' ')) << row;
}

TEST_F(PanelTest, MessageBoxSpansItsLinesWaitsForOneKeyAndPutsTheScreenBack) {
    setForeground(7);
    setBackground(0);
    // Neighbouring cells get different letters, so a screen put back one row or column off would
    // not match.
    for (int row = 1; row <= SCREEN_ROWS; ++row) {
        gotoXY(1, row);
        for (int column = 1; column <= SCREEN_COLUMNS; ++column)
            consolePutChar(static_cast<std::uint8_t>('A' + (row + column) % 26));
    }
    setTextWindow(10, 10, 40, 20);
    gotoXY(3, 4);
    const ScreenRows before = captureScreen();

    ScreenRows shown;
    // Captures only before the first read, when the box is up; the second code of F1 causes
    // another read, which must not replace the picture.
    setBeforeKeyReadHook([&] {
        if (headlessKeysRead() == 0) shown = captureScreen();
    });
    queueKeys({0, 59, 'z'});  // F1: both codes belong to the box
    const char* lines[] = {"Cannot find PLANETS.NDX !!!", "PLANETS.NDX must be in the same directory as VELORBIS"};
    // The longer line has 53 characters; a blank and a side at each end make 57 columns, 8 to 64.
    // The shorter one, 27 long, gets (55 - 27) / 2 = 14 blanks on each side.
    showMessageBox(8, 5, 2, lines);
    setBeforeKeyReadHook({});

    EXPECT_EQ(queuedKeyCount(), 1u);
    EXPECT_EQ(captureScreen(), before);
    const TextInfo info = getTextInfo();
    EXPECT_EQ(info.windowLeft, 10);
    EXPECT_EQ(info.windowTop, 10);
    EXPECT_EQ(info.cursorX, 3);
    EXPECT_EQ(info.cursorY, 4);
    // The colours are not put back with the window: 7 on 0 was set before, and 15 on 1 is in force
    // after the box.
    EXPECT_EQ(info.attribute, attribute(15, 1));

    // Columns 8 to 64, rows 5 to 8; the cells beside it untouched.
    const auto left = [&](int row) { return before[row].substr(0, 7); };
    // substr counts bytes, which match columns here because the background is plain letters:
    // offset 64 is column 65, just right of the box.
    const auto right = [&](int row) { return before[row].substr(64); };
    EXPECT_EQ(shown[5], left(5) + "╔" + repeat("═", 55) + "╗" + right(5));
    EXPECT_EQ(shown[6], left(6) + "║" + std::string(14, ' ') + "Cannot find PLANETS.NDX !!!" + std::string(14, ' ') +
                            "║" + right(6));
    EXPECT_EQ(shown[7], left(7) + "║ PLANETS.NDX must be in the same directory as VELORBIS ║" + right(7));
    EXPECT_EQ(shown[8], left(8) + "╚" + repeat("═", 55) + "╝" + right(8));
    EXPECT_EQ(shown[4], before[4]);
    EXPECT_EQ(shown[9], before[9]);
}

}  // namespace
