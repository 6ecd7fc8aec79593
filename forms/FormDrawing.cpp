/*
 * Draws through the console's shared colours, text window and cursor, so what one routine leaves
 * behind matters to the next. drawForm lays down the panel, the help panel, the labels and then
 * the values on top, and ends with the whole screen as window. Values come from the field buffers,
 * while paintField takes its characters from the screen itself and so works for fields without a
 * buffer.
 */
#include "forms/FormDrawing.h"

#include <cstring>

#include "console/Screen.h"
#include "forms/FieldBuffers.h"
#include "forms/HelpTexts.h"
#include "forms/Panel.h"

Rect helpPanelRect = {1, 18, 80, 25};
std::int16_t lastHelpShown = -1;

namespace {

void useWholeScreen() { setTextWindow(1, 1, SCREEN_COLUMNS, SCREEN_ROWS); }

// The low four bits are the foreground and the next three the background: 0x1E gives 14 on 1.
void restoreColours(std::uint8_t attribute) {
    setForeground(attribute & 0x0F);
    setBackground((attribute >> 4) & 0x07);
}

}  // namespace

void drawFieldValue(int fieldIndex) {
    const char* buffer = fieldBuffer(fieldIndex);
    if (buffer == nullptr) return;
    const FieldDef& field = FIELDS[fieldIndex];
    useWholeScreen();
    gotoXY(field.column, field.row);
    consolePuts(buffer);
    for (int i = static_cast<int>(std::strlen(buffer)); i < field.width; ++i) consolePutChar(' ');
    gotoXY(field.column, field.row);
}

void redrawField(int fieldId) { drawFieldValue(fieldIndexOf(fieldId)); }

void paintField(int fieldIndex, int foreground, int background) {
    if (fieldIndex < 0 || fieldIndex >= FIELD_COUNT) return;
    const FieldDef& field = FIELDS[fieldIndex];
    const TextInfo before = getTextInfo();
    setForeground(foreground);
    setBackground(background);
    for (int i = 0; i < field.width; ++i) {
        const int column = field.column + i;
        const std::uint8_t character = readCell(column, field.row).character;
        // readCell takes screen positions but gotoXY counts from the window's corner: with the
        // window's left edge at 5, screen column 12 becomes 8.
        gotoXY(column - before.windowLeft + 1, field.row - before.windowTop + 1);
        consolePutChar(character);
    }
    restoreColours(before.attribute);
}

void drawForm(int formId) {
    const FormDef& form = FORMS[formId];
    // Taken before drawPanel, so that labels and values appear in the caller's colours.
    const std::uint8_t labelColours = getTextInfo().attribute;
    drawPanel(form.panel.left, form.panel.top, form.panel.right, form.panel.bottom, 14, 1);
    restoreColours(labelColours);
    drawHelpPanel(form.helpPanel);
    useWholeScreen();
    for (int l = 0; l < LABEL_COUNT; ++l) {
        if (LABELS[l].form != formId) continue;
        gotoXY(LABELS[l].column, LABELS[l].row);
        consolePuts(labelText(l));
    }
    for (int f = 0; f < FIELD_COUNT; ++f)
        if (FIELDS[f].form == formId) drawFieldValue(f);
}

void drawHelpPanel(const Rect& rect) {
    const TextInfo before = getTextInfo();
    helpPanelRect = rect;
    drawPanel(rect.left, rect.top, rect.right, rect.bottom, 14, 1);
    // Without this, asking for the same help again would write nothing into the redrawn panel.
    showHelp(-1);
    restoreColours(before.attribute);
    setTextWindow(before.windowLeft, before.windowTop, before.windowRight, before.windowBottom);
    gotoXY(before.cursorX, before.cursorY);
}

void showHelp(int helpIndex) {
    if (helpIndex >= HELP_TEXT_COUNT) return;
    if (helpIndex == lastHelpShown) return;
    lastHelpShown = static_cast<std::int16_t>(helpIndex);
    if (helpIndex < 0) return;

    // Texts have at most 6 lines of at most 77 characters.
    char lines[8][80];
    const char* pointers[8];
    int count = 0;
    const char* text = helpTexts[helpIndex];
    // Splits at newlines: "ab\ncd" gives a first line of 2 characters, moves on by 3 and stops
    // after the second, where no newline follows. Longer lines are cut to 79 characters, and lines
    // after the eighth are dropped.
    while (count < 8) {
        const char* end = std::strchr(text, '\n');
        const std::size_t length = end ? static_cast<std::size_t>(end - text) : std::strlen(text);
        const std::size_t kept = length < sizeof lines[0] - 1 ? length : sizeof lines[0] - 1;
        std::memcpy(lines[count], text, kept);
        lines[count][kept] = '\0';
        pointers[count] = lines[count];
        ++count;
        if (end == nullptr) break;
        text = end + 1;
    }
    writeCentredLines(helpPanelRect.left, helpPanelRect.top, helpPanelRect.right, helpPanelRect.bottom, count, pointers);
}
