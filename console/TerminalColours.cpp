#include "console/TerminalColours.h"

int dosColourToAnsi(int dosColour) {
    const int c = dosColour & 0x0F;
    return (c & 0x0A) | ((c & 1) << 2) | ((c & 4) >> 2);
}

CellStyle styleForAttribute(std::uint8_t attribute, int terminalColours) {
    const int foreground = attribute & 0x0F;
    const int background = (attribute >> 4) & 0x07;
    const bool bright = foreground >= 8;
    if (terminalColours >= 16) {
        return CellStyle{dosColourToAnsi(foreground), dosColourToAnsi(background), false, false};
    }
    if (terminalColours >= 8) {
        return CellStyle{dosColourToAnsi(foreground) & 7, dosColourToAnsi(background), bright, false};
    }
    // Without colours the only thing that must stay visible is which field
    // is highlighted (black on light grey).
    return CellStyle{-1, -1, bright, background == 7};
}
