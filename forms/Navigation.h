// Focus navigation worked out from the fields' screen positions alone: the
// forms have no stored tab order.
#pragma once

#include <cstdint>

enum NavDirection : std::int16_t {
    NavLeft = 0,
    NavRight = 1,
    NavUp = 2,
    NavDown = 4,
    NavNext = 8,
    NavPrevious = 16,
    NavFirstOfForm = 32,
};

// The index of the field that gets the focus from the field at that index,
// the same index when there is none that way (no wrap-around). With
// NavFirstOfForm the first argument is a FormId and the result is the field
// its focus starts on (-1 for a form without fields).
int findField(int fieldIndexOrForm, NavDirection direction);
