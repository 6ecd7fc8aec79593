/*
 * Draws forms, fields and help texts on a headless screen and reads the character cells and
 * colours back. The fixture starts the screen, allocates the field buffers and sets the colours
 * that later comparisons expect, in that order, before a form is drawn. Tests then change a buffer
 * or ask for a help text and check which cells changed and which did not. The last test needs no
 * screen and measures the help texts themselves against the panel.
 */
#include <gtest/gtest.h>

#include <string>

#include "console/Console.h"
#include "forms/FieldBuffers.h"
#include "forms/FormDrawing.h"
#include "forms/FormTables.h"
#include "forms/HelpTexts.h"
#include "support/ScreenSupport.h"

namespace {

class FormDrawingTest : public ::testing::Test {
protected:
    void SetUp() override {
        startHeadlessScreen();
        ASSERT_TRUE(allocFieldBuffers());
        // These colours are the attribute(15, 1) that the paint test expects around the field and
        // as the current attribute afterwards.
        setForeground(15);
        setBackground(1);
    }
    void TearDown() override { releaseFieldBuffers(); }
};

TEST_F(FormDrawingTest, ShorterTextLeavesNoOldCharacters) {
    drawForm(MinorPlanetSetup);
    EXPECT_EQ(cellText(42, 3, 19), "Minor Planet       ");
    setFieldText(80, "Ceres");
    redrawField(80);
    // "Ceres" has 5 characters in a field of 19, so the redraw has to write 14 blanks over the
    // rest of "Minor Planet". The cursor ends on the first cell of the field.
    EXPECT_EQ(cellText(41, 3, 21), "[Ceres              ]");
    EXPECT_EQ(whereX(), 42);
    EXPECT_EQ(whereY(), 3);
}

TEST_F(FormDrawingTest, PaintRecoloursWhatIsOnTheScreenNotTheBuffer) {
    drawForm(MinorPlanetSetup);
    setFieldText(80, "not drawn");
    // paintField takes the table index, while redrawField and setFieldText take the field id.
    paintField(fieldIndexOf(80), 0, 7);
    EXPECT_EQ(cellText(42, 3, 19), "Minor Planet       ");
    for (int i = 0; i < 19; ++i) EXPECT_EQ(attributeAt(42 + i, 3), attribute(0, 7));
    EXPECT_EQ(attributeAt(41, 3), attribute(15, 1));
    EXPECT_EQ(attributeAt(61, 3), attribute(15, 1));
    EXPECT_EQ(getTextInfo().attribute, attribute(15, 1));
}

TEST_F(FormDrawingTest, HelpIsDrawnOnceUntilTheHelpPanelIsDrawnAgain) {
    drawForm(PlanetSetup);
    showHelp(6);
    EXPECT_EQ(cellText(4, 19, 74), "Press the space bar to toggle the intervals at which the positions will be");
    gotoXY(4, 19);
    consolePutChar('#');  // a mark the same help must not overwrite
    showHelp(6);
    EXPECT_EQ(characterAt(4, 19), '#');
    showHelp(29);
    EXPECT_EQ(characterAt(4, 19), '#');
    // Drawing the form clears the panel, so the remembered help number must be forgotten with it;
    // otherwise help 6 would count as still shown and the panel would stay empty.
    drawForm(PlanetSetup);
    showHelp(6);
    EXPECT_EQ(characterAt(4, 19), 'P');
    showHelp(7);
    EXPECT_EQ(lastHelpShown, 7);
}

struct HelpLayout {
    int help;
    int firstRow;  // screen row of the first line
    int lines;
};

class HelpLayoutTest : public FormDrawingTest, public ::testing::WithParamInterface<HelpLayout> {};

// The first row is 19 + (6 - lines) / 2 in whole numbers: 4 lines start at row 20, and 5 lines at
// row 19 with the spare row below.
TEST_P(HelpLayoutTest, LinesAreCentredInTheSixRowInterior) {
    const HelpLayout& c = GetParam();
    drawForm(MainMenu);
    showHelp(c.help);
    for (int row = 19; row <= 24; ++row) {
        const std::string interior = cellText(2, row, 78);
        const bool blank = interior == std::string(78, ' ');
        const bool inBlock = row >= c.firstRow && row < c.firstRow + c.lines;
        // Only rows outside the block must be blank. A blank row inside it is allowed, as help 0
        // has one, so just the first and last lines are checked for text.
        if (!inBlock) {
            EXPECT_TRUE(blank) << "help " << c.help << " row " << row;
        }
    }
    EXPECT_NE(cellText(2, c.firstRow, 78), std::string(78, ' '));
    EXPECT_NE(cellText(2, c.firstRow + c.lines - 1, 78), std::string(78, ' '));
}

INSTANTIATE_TEST_SUITE_P(Texts, HelpLayoutTest,
                         ::testing::Values(HelpLayout{9, 21, 1}, HelpLayout{5, 19, 6}, HelpLayout{0, 19, 5},
                                           HelpLayout{15, 21, 2}, HelpLayout{28, 20, 4}),
                         [](const ::testing::TestParamInfo<HelpLayout>& info) {
                             return "help_" + std::to_string(info.param.help) + "_has_" +
                                    std::to_string(info.param.lines) + "_lines";
                         });

TEST_F(FormDrawingTest, EmptyHelpLineStaysAnEmptyRowAndTheHouseSignIsShown) {
    drawForm(MainMenu);
    showHelp(0);
    EXPECT_EQ(cellText(2, 21, 78), std::string(78, ' '));
    EXPECT_EQ(cellText(4, 22, 73), "This option allows you to calculate Sun, Moon and Planet positions, which");
    showHelp(28);
    // The width counts screen cells: the house sign fills one of the 35, though it takes several
    // bytes in the string.
    EXPECT_EQ(glyphs(23, 23, 35), "magnitude = g + 5.log(⌂) + k.log(r)");
}

TEST(HelpTexts, FitTheHelpPanel) {
    for (int i = 0; i < HELP_TEXT_COUNT; ++i) {
        const std::string text = helpTexts[i];
        int lines = 1;
        std::size_t start = 0;
        // Measures the lines that end in a newline, the newline excluded; the text after the last
        // one is measured below the loop.
        for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1, ++lines)
            EXPECT_LE(end - start, 77u) << i;
        EXPECT_LE(text.size() - start, 77u) << i;
        EXPECT_LE(lines, 6) << i;
        // A newline at the end would count as one more, empty line and shift the centring.
        EXPECT_NE(text.back(), '\n') << i;
    }
    // Blanks at the ends of lines belong to the texts.
    EXPECT_NE(std::string(helpTexts[8]).find("specified all the \n"), std::string::npos);
    EXPECT_EQ(std::string(helpTexts[20]).back(), ' ');
}

}  // namespace
