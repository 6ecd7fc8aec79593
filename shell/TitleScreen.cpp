/*
 * Draws three panels one below the other on a cleared screen, waits for one key and tells whether
 * it was Esc. Each text is centred by the same four corner numbers as its panel, so the two calls
 * must be changed together.
 */
#include "shell/TitleScreen.h"

#include "console/KeyCodes.h"
#include "console/Keyboard.h"
#include "console/Screen.h"
#include "forms/Panel.h"

namespace {

const char* const PURPOSE_LINES[] = {
    "A utility for creating files of Sun, Moon, Planet,",
    "asteroid and comet positions for display using",
    "the star-chart program CELGRAPH",
};

// The interior is 75 columns by 6 rows.
const char* const ACKNOWLEDGEMENT_LINES[] = {
    "The Sun and the planets Mercury to Neptune are computed from the planetary",
    "theory VSOP87 of P. Bretagnon and G. Francou (Bureau des Longitudes).",
    "The methods for the Moon, Pluto, nutation, precession, orbits and",
    "magnitudes follow Jean Meeus, \"Astronomical Algorithms\" (Willmann-Bell).",
    "",
    "VELORBIS for Linux",
};

const char* const PROMPT_LINES[] = {"Press any key to continue or Esc to stop"};

}  // namespace

bool showTitleScreen() {
    selectTextMode();
    setBackground(0);
    clearWindow();

    drawPanel(9, 3, 71, 8, 15, 1);
    writeCentredLines(9, 3, 71, 8, 3, PURPOSE_LINES);

    drawPanel(2, 11, 78, 18, 0, 7);
    writeCentredLines(2, 11, 78, 18, 6, ACKNOWLEDGEMENT_LINES);

    drawPanel(19, 21, 62, 23, 14, 0);
    setCursorShape(CursorShape::Hidden);
    writeCentredLines(19, 21, 62, 23, 1, PROMPT_LINES);

    const int key = readKey();
    // An extended key arrives as two codes. Left unread, the second would be taken as a key press
    // by the next form.
    if (key == DOS_KEY_EXTENDED) readKey();
    return key == DOS_KEY_ESC;
}
