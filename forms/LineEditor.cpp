/*
 * Runs one modal edit of a field: the saved text is copied into a blank-padded buffer, keys change
 * buffer and screen together, and the ending key becomes the return value. While editing, the
 * buffer stays exactly width characters long, so redrawing it whole also wipes old characters.
 * Only on the way out is the text cut to its real length.
 */
#include "forms/LineEditor.h"

#include <cstring>

#include "console/KeyCodes.h"
#include "console/Keyboard.h"
#include "console/Screen.h"

namespace {

void writeWhole(const char* buffer, int width) {
    gotoXY(1, 1);
    for (int i = 0; i < width; ++i) consolePutChar(static_cast<unsigned char>(buffer[i]));
}

// Closes the gap at p by shifting the tail left. The last cell is refilled with a blank so the
// length stays at width and the terminator is never moved.
void deleteAt(char* buffer, int width, int p) {
    std::memmove(buffer + p, buffer + p + 1, static_cast<std::size_t>(width - 1 - p));
    buffer[width - 1] = ' ';
    writeWhole(buffer, width);
}

}  // namespace

int editLine(int column, int row, int width, bool replaceOnFirstKey, const char* savedText, char* buffer) {
    setTextWindow(column, row, column + width - 1, row);

    // Saved text longer than the field is cut to width. The caller must keep savedText unchanged
    // during the edit, because Esc copies it from there again.
    const std::size_t savedLength = std::strlen(savedText);
    const int kept = savedLength < static_cast<std::size_t>(width) ? static_cast<int>(savedLength) : width;
    std::memmove(buffer, savedText, static_cast<std::size_t>(kept));
    std::memset(buffer + kept, ' ', static_cast<std::size_t>(width - kept));
    buffer[width] = '\0';

    gotoXY(1, 1);
    setCursorShape(CursorShape::Underline);
    int p = 0;
    int result = 0;
    bool done = false;
    while (!done) {
        int key = readKey();
        if (key == DOS_KEY_TAB) key = DOS_KEY_ENTER;
        // Enter, Esc and cursor keys first mean the old value is being kept or edited in place, so
        // the replacement is called off for the rest of the edit.
        if (key == DOS_KEY_ENTER || key == DOS_KEY_ESC || key == DOS_KEY_EXTENDED) replaceOnFirstKey = false;
        if (replaceOnFirstKey) {
            replaceOnFirstKey = false;
            clearToEndOfRow();
            std::memset(buffer, ' ', static_cast<std::size_t>(width));
        }
        if (key == DOS_KEY_ENTER || key == DOS_KEY_ESC) {
            result = key;
            done = true;
        } else if (key == DOS_KEY_EXTENDED) {
            const int scan = readKey();
            switch (scan) {
                case DOS_SCAN_UP:
                case DOS_SCAN_SHIFT_TAB:
                case DOS_SCAN_DOWN:
                    result = scan;
                    done = true;
                    break;
                case DOS_SCAN_LEFT:
                    if (p > 0) --p;
                    break;
                case DOS_SCAN_RIGHT:
                    if (p < width - 1) ++p;
                    break;
                case DOS_SCAN_HOME:
                    p = 0;
                    break;
                case DOS_SCAN_END:
                    // Stops on the first blank after the text, or on the last cell if the field is
                    // full: with "AB" in width 5, p goes 4, 3, 2.
                    p = width - 1;
                    while (p > 0 && buffer[p] == ' ' && buffer[p - 1] == ' ') --p;
                    break;
                case DOS_SCAN_DELETE:
                    deleteAt(buffer, width, p);
                    break;
                default:
                    break;
            }
        } else if (key == DOS_KEY_BACKSPACE) {
            if (p > 0) {
                --p;
                deleteAt(buffer, width, p);
            }
        } else if (key >= 32 && key <= 126) {
            // Inserts by shifting the tail right; the character in the last cell drops off, so
            // typing can't outgrow the field.
            std::memmove(buffer + p + 1, buffer + p, static_cast<std::size_t>(width - 1 - p));
            buffer[p] = static_cast<char>(key);
            writeWhole(buffer, width);
            if (p < width - 1) ++p;
        }
        gotoXY(p + 1, 1);
    }

    // Esc ends as Enter does, so the caller can't tell the two apart and receives the old text as
    // a confirmed value.
    if (result == DOS_KEY_ESC) {
        gotoXY(1, 1);
        for (int i = 0; i < width; ++i) consolePutChar(' ');
        std::memmove(buffer, savedText, static_cast<std::size_t>(kept));
        buffer[kept] = '\0';
        gotoXY(1, 1);
        consolePuts(buffer);
        result = DOS_KEY_ENTER;
    }

    // Stopping at index 1 means an all-blank field comes back as a single blank.
    for (int i = static_cast<int>(std::strlen(buffer)) - 1; i >= 1 && buffer[i] == ' '; --i) buffer[i] = '\0';

    setCursorShape(CursorShape::Hidden);
    setTextWindow(1, 1, SCREEN_COLUMNS, SCREEN_ROWS);
    return result;
}
