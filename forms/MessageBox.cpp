/*
 * Saves the screen cells under the box, draws the box, waits for a key, then undoes everything
 * except the colours.
 */
#include "forms/MessageBox.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "console/KeyCodes.h"
#include "console/Keyboard.h"
#include "console/Screen.h"
#include "forms/Panel.h"

void showMessageBox(int left, int top, int count, const char* const* lines) {
    int longest = 0;
    for (int i = 0; i < count; ++i) {
        const int length = static_cast<int>(std::strlen(lines[i]));
        if (length > longest) longest = length;
    }
    const int bottom = top + count + 1;
    const int right = left + longest + 3;

    const TextInfo before = getTextInfo();
    // Two bytes for each cell. Three lines of at most 10 characters give 14 columns by 5 rows, so
    // 140 bytes.
    const std::size_t bytes = 2u * static_cast<std::size_t>(right - left + 1) * static_cast<std::size_t>(bottom - top + 1);
    auto* saved = static_cast<std::uint8_t*>(std::malloc(bytes));
    if (saved == nullptr) return;
    saveRect(left, top, right, bottom, saved);

    drawPanel(left, top, right, bottom, 14, 1);
    setForeground(15);
    writeCentredLines(left, top, right, bottom, count, lines);

    // An extended key arrives as two codes; the second is read too, or the next reader would take
    // it for a key of its own.
    if (readKey() == DOS_KEY_EXTENDED) readKey();

    restoreRect(left, top, right, bottom, saved);
    std::free(saved);
    // The window goes first because cursor positions count from its corner.
    setTextWindow(before.windowLeft, before.windowTop, before.windowRight, before.windowBottom);
    gotoXY(before.cursorX, before.cursorY);
}
