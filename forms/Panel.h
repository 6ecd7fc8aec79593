// Framed panels on the 80 x 25 screen. A new frame joins up with frames
// already on the screen (tees and crosses), so forms can be built from
// overlapping panels without knowing what lies under them.
#pragma once

// Draws a double-line frame on the rectangle (screen coordinates, inclusive),
// joined with existing frames, and clears the interior in the given colours.
// Leaves the text window on the interior, the cursor at its column 2, row 2
// and the given colours current.
void drawPanel(int left, int top, int right, int bottom, int foreground, int background);

// Clears the interior of a panel already drawn on the rectangle and writes the
// lines centred in it, in the current colours. The text window and cursor are
// left as they were before the call.
void writeCentredLines(int left, int top, int right, int bottom, int count, const char* const* lines);
