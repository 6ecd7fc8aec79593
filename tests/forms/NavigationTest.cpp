/*
 * Checks how the focus moves between the fields of the form tables, using findField alone and no
 * screen. Field indices go in and out of it, and the tests turn them into ids with idOf and back
 * with fieldIndexOf, so that the expectations read as ids. One suite walks whole forms with Next
 * and Previous, another tries single moves, and the last tests check rules over the whole table
 * and the starting field of each form.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <vector>

#include "forms/FieldBuffers.h"
#include "forms/FormTables.h"
#include "forms/Navigation.h"

namespace {

int idOf(int index) { return FIELDS[index].id; }

// Follows one direction until findField returns the index it was given, which is its sign that
// there is nowhere further to go. The ids include the start, so a form of one field gives a list
// of one.
std::vector<int> walk(NavDirection direction, int startIndex) {
    std::vector<int> ids{idOf(startIndex)};
    int current = startIndex;
    for (;;) {
        const int next = findField(current, direction);
        if (next == current) break;
        ids.push_back(idOf(next));
        current = next;
        if (ids.size() > FIELD_COUNT) break;  // a cycle would be a fault of its own
    }
    return ids;
}

struct OrderCase {
    int form;
    std::vector<int> nextOrder;
};

std::ostream& operator<<(std::ostream& out, const OrderCase& c) { return out << "form " << c.form; }

class NextOrderTest : public ::testing::TestWithParam<OrderCase> {};

TEST_P(NextOrderTest, NextVisitsEveryFieldOnceAndPreviousRunsItBackwards) {
    const OrderCase& c = GetParam();
    // With NavFirstOfForm the first argument is a form number; for the other directions it is a
    // field index.
    const int first = findField(c.form, NavFirstOfForm);
    ASSERT_GE(first, 0);
    const std::vector<int> forwards = walk(NavNext, first);
    EXPECT_EQ(forwards, c.nextOrder);

    // Starts from the last expected field, not from the end of the forward walk, so a wrong
    // forward walk does not upset this check.
    const int last = fieldIndexOf(c.nextOrder.back());
    std::vector<int> backwards = walk(NavPrevious, last);
    std::vector<int> expected(c.nextOrder.rbegin(), c.nextOrder.rend());
    EXPECT_EQ(backwards, expected);
}

std::vector<int> range(int from, int to) {
    std::vector<int> ids;
    for (int id = from; id <= to; ++id) ids.push_back(id);
    return ids;
}

INSTANTIATE_TEST_SUITE_P(Forms, NextOrderTest,
                         ::testing::Values(OrderCase{MainMenu, range(0, 4)}, OrderCase{PlanetSetup, range(40, 53)},
                                           OrderCase{MinorPlanetSetup, range(80, 96)},
                                           OrderCase{CometSetup, range(120, 135)}, OrderCase{Information, {160}}));

struct MoveCase {
    int from;
    NavDirection direction;
    int to;
};

std::ostream& operator<<(std::ostream& out, const MoveCase& c) {
    return out << c.from << " direction " << c.direction << " -> " << c.to;
}

class MoveTest : public ::testing::TestWithParam<MoveCase> {};

TEST_P(MoveTest, GoesToTheNearestFieldThatWay) {
    const MoveCase& c = GetParam();
    EXPECT_EQ(idOf(findField(fieldIndexOf(c.from), c.direction)), c.to);
}

// Equal ids at both ends mean that the focus must stay where it is, as for 53 with NavDown.
INSTANTIATE_TEST_SUITE_P(
    Cases, MoveTest,
    ::testing::Values(
        MoveCase{51, NavUp, 50},        // 11 columns off beats 25
        MoveCase{40, NavDown, 42},      // column 53 is nearer to 45 than 17
        MoveCase{80, NavDown, 82},      // same column
        MoveCase{0, NavRight, 0},       // alone in its row
        MoveCase{0, NavNext, 1},
        MoveCase{3, NavNext, 4},        // same row first
        MoveCase{4, NavNext, 4},        // no wrap-around
        MoveCase{0, NavPrevious, 0},
        MoveCase{41, NavPrevious, 40},  // the only field of the row above
        MoveCase{42, NavPrevious, 41},
        MoveCase{43, NavPrevious, 42},  // rightmost of the row above
        MoveCase{44, NavLeft, 43},
        MoveCase{43, NavLeft, 43},
        MoveCase{52, NavRight, 53},
        MoveCase{53, NavDown, 53},
        MoveCase{40, NavUp, 40},
        MoveCase{83, NavLeft, 82},
        MoveCase{81, NavRight, 82},
        MoveCase{94, NavDown, 96},      // 45 is one column from 46, 16 is thirty
        MoveCase{91, NavUp, 89},        // row 11 holds only 89
        MoveCase{130, NavPrevious, 129},
        MoveCase{160, NavNext, 160}));

TEST(Navigation, SidewaysStaysInTheRowAndUpDownAlwaysLeaveIt) {
    for (int i = 0; i < FIELD_COUNT; ++i) {
        for (NavDirection d : {NavLeft, NavRight}) {
            const int j = findField(i, d);
            EXPECT_EQ(FIELDS[j].row, FIELDS[i].row) << idOf(i);
            EXPECT_EQ(FIELDS[j].form, FIELDS[i].form);
        }
        for (NavDirection d : {NavUp, NavDown}) {
            const int j = findField(i, d);
            // Staying on the same field is allowed, for a field with nothing above or below it in
            // its form.
            EXPECT_TRUE(j == i || FIELDS[j].row != FIELDS[i].row) << idOf(i);
            EXPECT_EQ(FIELDS[j].form, FIELDS[i].form);
        }
    }
}

TEST(Navigation, FocusStartsOnTheTopLeftField) {
    // Indexed by form number, so a further form needs an entry here.
    const int expected[] = {0, 40, 80, 120, 160};
    for (int form = 0; form < FORM_COUNT; ++form) EXPECT_EQ(idOf(findField(form, NavFirstOfForm)), expected[form]);
}

}  // namespace
