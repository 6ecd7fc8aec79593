// DOS text colours on a terminal's colours, decided in this one place.
#pragma once

#include <cstdint>

// ANSI index of a DOS colour 0..15: the same three colour bits with red and
// blue swapped (DOS 1 is blue, ANSI 1 is red); bit 3 stays the bright bit.
int dosColourToAnsi(int dosColour);

struct CellStyle {
    int foreground;  // terminal colour index; -1 on a terminal without colours
    int background;
    bool bold;       // stands in for a bright foreground the terminal lacks
    bool reverse;    // monochrome: marks the light-grey highlight
};

// How a cell with this DOS attribute is drawn on a terminal offering
// terminalColours colours (16 or more: bright colours are 8..15; 8: bright
// foregrounds become bold; fewer: no colour at all). The blink bit is not
// shown.
CellStyle styleForAttribute(std::uint8_t attribute, int terminalColours);
