/*
 * Finds the next focused field by scanning the whole field table and comparing rows and columns
 * within one form. Tab order is composed from the other searches: sideways first, then to the end
 * of a neighbouring row. Nothing is remembered between calls, so moving a field in the table also
 * changes its navigation.
 */
#include "forms/Navigation.h"

#include <cstdlib>

#include "forms/FormTables.h"

namespace {

// Candidates are visited in table order and must be strictly better to win,
// so among equals the earliest field in the table is chosen.

int nearestInRow(int current, bool towardsRight) {
    const FieldDef& here = FIELDS[current];
    int best = current;
    for (int i = 0; i < FIELD_COUNT; ++i) {
        const FieldDef& f = FIELDS[i];
        if (f.form != here.form || f.row != here.row) continue;
        if (towardsRight ? f.column <= here.column : f.column >= here.column) continue;
        // best == current means nothing found yet. That is unambiguous, since the test above
        // rejects the current field itself.
        if (best == current || (towardsRight ? f.column < FIELDS[best].column : f.column > FIELDS[best].column)) best = i;
    }
    return best;
}

// A nearer row wins whatever its columns; within that row the smallest column distance decides.
// From column 40, fields at 10 and 50 are 30 and 10 away, so 50 is taken.
int nearestInNextRow(int current, bool downwards) {
    const FieldDef& here = FIELDS[current];
    int best = current;
    for (int i = 0; i < FIELD_COUNT; ++i) {
        const FieldDef& f = FIELDS[i];
        if (f.form != here.form) continue;
        if (downwards ? f.row <= here.row : f.row >= here.row) continue;
        if (best == current) {
            best = i;
            continue;
        }
        const FieldDef& b = FIELDS[best];
        const bool nearerRow = downwards ? f.row < b.row : f.row > b.row;
        const bool sameRow = f.row == b.row;
        if (nearerRow || (sameRow && std::abs(f.column - here.column) < std::abs(b.column - here.column))) best = i;
    }
    return best;
}

// The leftmost (or rightmost) field of the row that the field at `inRow` is on.
int endOfRow(int inRow, bool leftmost) {
    const FieldDef& row = FIELDS[inRow];
    int best = -1;
    for (int i = 0; i < FIELD_COUNT; ++i) {
        const FieldDef& f = FIELDS[i];
        if (f.form != row.form || f.row != row.row) continue;
        if (best < 0 || (leftmost ? f.column < FIELDS[best].column : f.column > FIELDS[best].column)) best = i;
    }
    return best;
}

// One flag serves all three searches: forwards means right, then down, then leftmost. The field
// found in the other row only identifies that row; endOfRow then picks where reading order enters
// it. At the form's last field both searches return current, so the focus stays put.
int stepThrough(int current, bool forwards) {
    const int sideways = nearestInRow(current, forwards);
    if (sideways != current) return sideways;
    const int otherRow = nearestInNextRow(current, forwards);
    if (otherRow == current) return current;
    return endOfRow(otherRow, forwards);
}

int firstOfForm(int form) {
    int best = -1;
    for (int i = 0; i < FIELD_COUNT; ++i) {
        const FieldDef& f = FIELDS[i];
        if (f.form != form) continue;
        if (best < 0 || f.row < FIELDS[best].row || (f.row == FIELDS[best].row && f.column < FIELDS[best].column)) best = i;
    }
    return best;
}

}  // namespace

int findField(int fieldIndexOrForm, NavDirection direction) {
    // Must come before the range check, as the argument is a form here and not a field index.
    if (direction == NavFirstOfForm) return firstOfForm(fieldIndexOrForm);
    const int current = fieldIndexOrForm;
    // An index outside the table is handed back unchanged, which includes the -1 of a form without
    // fields.
    if (current < 0 || current >= FIELD_COUNT) return current;
    switch (direction) {
        case NavLeft: return nearestInRow(current, false);
        case NavRight: return nearestInRow(current, true);
        case NavUp: return nearestInNextRow(current, false);
        case NavDown: return nearestInNextRow(current, true);
        case NavNext: return stepThrough(current, true);
        case NavPrevious: return stepThrough(current, false);
        case NavFirstOfForm: break;
    }
    return current;
}
