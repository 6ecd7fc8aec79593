/*
 * Runs the line editor on a headless screen with scripted keys and checks what it leaves behind:
 * buffer, result code, field cells, cursor shape and text window. Each table entry paints a field,
 * queues its keys and makes one call of editLine, which must use up the whole script. A separate
 * test looks at the screen in the middle of an edit, through a hook that runs before a key is
 * read.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <string>
#include <vector>

#include "console/Console.h"
#include "console/Headless.h"
#include "forms/LineEditor.h"
#include "support/KeySequences.h"
#include "support/ScreenSupport.h"

namespace {

constexpr int COLUMN = 30;
constexpr int ROW = 10;

// Extended keys as the keyboard delivers them.
const std::vector<int> LEFT = {0, 75};
const std::vector<int> RIGHT = {0, 77};
const std::vector<int> HOME = {0, 71};
const std::vector<int> END = {0, 79};
const std::vector<int> DEL = {0, 83};
const std::vector<int> UP = {0, 72};
const std::vector<int> DOWN = {0, 80};
const std::vector<int> SHIFT_TAB = {0, 15};


// One run of the editor. With number set, a character typed as the first key replaces the old
// text: "0.0000000" and 1 give "1". Without it, or after a different first key, characters are
// inserted: "abc" and d give "dabc".
struct EditCase {
    const char* name;
    const char* before;
    int width;
    bool number;
    std::vector<int> keys;
    const char* after;   // the buffer when editing ends
    int result;
    const char* screen;  // the field's cells at the end
};

std::ostream& operator<<(std::ostream& out, const EditCase& c) { return out << c.name; }

class LineEditorTest : public ::testing::TestWithParam<EditCase> {
protected:
    void SetUp() override {
        startHeadlessScreen();
        setForeground(0);
        setBackground(7);
    }
};

TEST_P(LineEditorTest, Edits) {
    const EditCase& c = GetParam();
    // The field shows its text before the editor starts, as the form loop leaves it.
    gotoXY(COLUMN, ROW);
    std::string shown = c.before;
    shown.resize(static_cast<std::size_t>(c.width), ' ');
    consolePuts(shown.c_str());

    queueKeys(c.keys);
    char buffer[32];
    const int result = editLine(COLUMN, ROW, c.width, c.number, c.before, buffer);
    // A key left over would mean that the editor ended before its script did.
    EXPECT_EQ(queuedKeyCount(), 0u);
    EXPECT_EQ(result, c.result);
    EXPECT_STREQ(buffer, c.after);
    // The buffer drops the trailing blanks that the cells still show, so the two expectations
    // differ: "1" against "1" and eight blanks.
    EXPECT_EQ(cellText(COLUMN, ROW, c.width), c.screen);
    EXPECT_EQ(cursorShape(), CursorShape::Hidden);
    const TextInfo info = getTextInfo();
    EXPECT_EQ(info.windowLeft, 1);
    EXPECT_EQ(info.windowRight, 80);
    EXPECT_EQ(info.windowBottom, 25);
}

// In the last cell the cursor stays put and typing overwrites: "abcd", End, X, Y gives "abcY".
// Before it, an insertion pushes the last character of a full field out: 5 typed ahead of "1998"
// gives "5199". Enter, Tab and Esc all return 13, while Up, Down and Shift-Tab return their second
// code. The lambda makes test names of the case names, so these must be unique and without blanks
// or punctuation.
INSTANTIATE_TEST_SUITE_P(
    Cases, LineEditorTest,
    ::testing::Values(
        EditCase{"numberReplacedByFirstKey", "0.0000000", 9, true, join({typed("1"), {13}}), "1", 13, "1        "},
        EditCase{"arrowFirstThenInsert", "0.0000000", 9, true, join({RIGHT, typed("1"), {13}}), "01.000000", 13,
                 "01.000000"},
        EditCase{"endThenOverwriteLastCell", "1998", 4, true, join({END, typed("7"), {13}}), "1997", 13, "1997"},
        EditCase{"lastCellKeepsCursor", "abcd", 4, false, join({END, typed("XY"), {13}}), "abcY", 13, "abcY"},
        EditCase{"endAfterLastCharacter", "abc", 9, false, join({END, typed("X"), {13}}), "abcX", 13, "abcX     "},
        EditCase{"homeAfterEnd", "abc", 9, false, join({END, HOME, typed("X"), {13}}), "Xabc", 13, "Xabc     "},
        EditCase{"textFieldInsertsAtStart", "abc", 9, false, join({typed("d"), {13}}), "dabc", 13, "dabc     "},
        EditCase{"backspaceInFirstCellDoesNothing", "abc", 9, false, join({{8}, {13}}), "abc", 13, "abc      "},
        EditCase{"backspaceDeletesBefore", "abcd", 9, false, join({END, {8}, {13}}), "abc", 13, "abc      "},
        EditCase{"deleteInLastCellBlanksIt", "abcdefghi", 9, false, join({END, DEL, {13}}), "abcdefgh", 13,
                 "abcdefgh "},
        EditCase{"deleteShiftsLeft", "abcdef", 9, false, join({RIGHT, DEL, {13}}), "acdef", 13, "acdef    "},
        EditCase{"leftStopsAtFirstCell", "abc", 4, false, join({LEFT, LEFT, typed("X"), {13}}), "Xabc", 13, "Xabc"},
        EditCase{"rightStopsAtLastCell", "ab", 3, false, join({RIGHT, RIGHT, RIGHT, RIGHT, typed("Z"), {13}}), "abZ",
                 13, "abZ"},
        EditCase{"insertPushesLastCharacterOut", "1998", 4, false, join({typed("5"), {13}}), "5199", 13, "5199"},
        EditCase{"escPutsTheOldTextBack", "abc", 9, false, join({typed("ZZ"), DEL, {27}}), "abc", 13, "abc      "},
        EditCase{"escAfterReplace", "2.5000000", 9, true, join({typed("7"), {27}}), "2.5000000", 13, "2.5000000"},
        EditCase{"tabEndsLikeEnter", "abc", 9, false, join({typed("x"), {9}}), "xabc", 13, "xabc     "},
        EditCase{"upEnds", "abc", 9, false, join({UP}), "abc", 72, "abc      "},
        EditCase{"downEnds", "abc", 9, true, join({DOWN}), "abc", 80, "abc      "},
        EditCase{"shiftTabEnds", "abc", 9, false, join({SHIFT_TAB}), "abc", 15, "abc      "},
        EditCase{"clearedFieldKeepsOneBlank", "abc", 9, false, join({DEL, DEL, DEL, {13}}), " ", 13, "         "},
        EditCase{"enterFirstKeepsNumber", "5.00", 4, true, join({{13}}), "5.00", 13, "5.00"},
        EditCase{"otherExtendedKeysIgnored", "abc", 9, true, join({{0, 59}, typed("x"), {13}}), "xabc", 13,
                 "xabc     "},
        EditCase{"controlCodesIgnoredAfterFirst", "abc", 9, false, join({{1}, {200}, typed("x"), {13}}), "xabc", 13,
                 "xabc     "}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LineEditor, ReplaceBlanksTheFieldOnScreenInTheEditColours) {
    startHeadlessScreen();
    setForeground(15);
    setBackground(1);
    gotoXY(COLUMN, ROW);
    consolePuts("0.0000000");
    setForeground(0);
    setBackground(7);

    std::string duringEdit;
    CursorShape shapeWhileEditing = CursorShape::Hidden;
    setBeforeKeyReadHook([&] {
        // One key read means that 4 has been handled and Enter is still to come, so the replaced
        // text is on screen.
        if (headlessKeysRead() == 1) {
            duringEdit = cellText(COLUMN, ROW, 9);
            shapeWhileEditing = cursorShape();
        }
    });
    queueKeys({'4', 13});
    char buffer[16];
    editLine(COLUMN, ROW, 9, true, "0.0000000", buffer);
    // The hook refers to local variables of this test and must not outlive them.
    setBeforeKeyReadHook({});

    EXPECT_EQ(duringEdit, "4        ");
    EXPECT_EQ(shapeWhileEditing, CursorShape::Underline);
    // The old text was painted in 15 on 1, so nine cells in 0 on 7 show that the whole field was
    // repainted, not just the typed cell.
    for (int i = 0; i < 9; ++i) EXPECT_EQ(attributeAt(COLUMN + i, ROW), attribute(0, 7)) << i;
    EXPECT_EQ(attributeAt(COLUMN + 9, ROW), attributeAt(COLUMN - 1, ROW));  // outside the field: untouched
}

}  // namespace
