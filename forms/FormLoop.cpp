#include "forms/FormLoop.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "console/KeyCodes.h"
#include "console/Keyboard.h"
#include "console/Screen.h"
#include "forms/FieldActionHook.h"
#include "forms/FieldBuffers.h"
#include "forms/FormDrawing.h"
#include "forms/FormTables.h"
#include "forms/LineEditor.h"
#include "forms/Navigation.h"

namespace {

bool isEdited(FieldKind kind) { return kind == FieldKind::TextField || kind == FieldKind::NumberField; }

int editField(int fieldIndex) {
    const FieldDef& field = FIELDS[fieldIndex];
    char edit[MAX_FIELD_WIDTH + 1];
    char saved[MAX_FIELD_WIDTH + 1];
    std::strncpy(edit, fieldBuffer(fieldIndex), MAX_FIELD_WIDTH);
    edit[MAX_FIELD_WIDTH] = '\0';
    std::memcpy(saved, edit, sizeof saved);

    setForeground(0);
    setBackground(7);
    int key = editLine(field.column, field.row, field.width, field.kind == FieldKind::NumberField, saved, edit);
    setForeground(15);
    setBackground(1);
    key = callFieldAction(field.id, edit, key);
    drawFieldValue(fieldIndex);
    return key;
}

// What Enter on a menu item does: its target form opens over the menu.
void enterMenuItem(const FieldDef& field, int focusIndex) {
    callFieldAction(field.id, nullptr, DOS_KEY_ENTER);
    openForm(field.target, focusIndex);
    if (FORMS[field.target].saveUnder == 0) drawForm(field.form);
}

// Shows the form, lets `before` act on it, runs it from the field at start
// and puts back what its panel covered.
template <typename Before>
void showForm(int formId, int start, Before before) {
    const FormDef& form = FORMS[formId];
    std::uint8_t* saved = nullptr;
    const Rect& panel = form.panel;
    if (form.saveUnder == 1) {
        const std::size_t bytes = 2u * static_cast<std::size_t>(panel.right - panel.left + 1) *
                                  static_cast<std::size_t>(panel.bottom - panel.top + 1);
        saved = static_cast<std::uint8_t*>(std::malloc(bytes));
        if (saved != nullptr) saveRect(panel.left, panel.top, panel.right, panel.bottom, saved);
    }
    drawForm(formId);
    before();
    if (start >= 0) runFormLoop(start);
    if (saved != nullptr) {
        restoreRect(panel.left, panel.top, panel.right, panel.bottom, saved);
        std::free(saved);
    }
}

}  // namespace

void openForm(int formId, int focusIndex) {
    showForm(formId, focusIndex >= 0 ? focusIndex : findField(formId, NavFirstOfForm), [] {});
}

void openFormThrough(int menuFormId, int targetForm, int focusIndex) {
    int item = -1;
    for (int i = 0; i < FIELD_COUNT; ++i)
        if (FIELDS[i].form == menuFormId && FIELDS[i].kind == FieldKind::MenuItem && FIELDS[i].target == targetForm)
            item = i;
    if (item < 0) {
        openForm(menuFormId);
        return;
    }
    // Back in the menu the focus moves on, as after Enter on the item.
    showForm(menuFormId, findField(item, NavNext), [item, focusIndex] {
        // The screen of a user who moved to the item and pressed Enter.
        showHelp(FIELDS[item].help);
        paintField(item, 0, 7);
        enterMenuItem(FIELDS[item], focusIndex);
        paintField(item, 15, 1);
    });
}

int commandFieldOf(int formId) {
    for (int i = 0; i < FIELD_COUNT; ++i)
        if (FIELDS[i].form == formId && FIELDS[i].kind == FieldKind::Command) return i;
    return -1;
}

void runFormLoop(int fieldIndex) {
    int focus = fieldIndex;
    for (;;) {
        showHelp(FIELDS[focus].help);
        paintField(focus, 0, 7);
        const int key = handleFieldKey(focus);

        int next = focus;
        if (key == DOS_KEY_EXTENDED) {
            switch (readKey()) {
                case DOS_SCAN_LEFT: next = findField(focus, NavLeft); break;
                case DOS_SCAN_RIGHT: next = findField(focus, NavRight); break;
                case DOS_SCAN_UP: next = findField(focus, NavUp); break;
                case DOS_SCAN_DOWN: next = findField(focus, NavDown); break;
                case DOS_SCAN_SHIFT_TAB: next = findField(focus, NavPrevious); break;
                default: break;
            }
        } else if (key == DOS_KEY_ENTER || key == DOS_KEY_TAB) {
            next = findField(focus, NavNext);
        } else if (isEdited(FIELDS[focus].kind)) {
            if (key == DOS_SCAN_SHIFT_TAB) next = findField(focus, NavPrevious);
            else if (key == DOS_SCAN_UP) next = findField(focus, NavUp);
            else if (key == DOS_SCAN_DOWN) next = findField(focus, NavDown);
        }

        if (next != focus) {
            paintField(focus, 15, 1);
            focus = next;
        }
        if (key == DOS_KEY_ESC) return;
    }
}

int handleFieldKey(int fieldIndex) {
    const FieldDef& field = FIELDS[fieldIndex];
    if (isEdited(field.kind)) return editField(fieldIndex);

    int key = readKey();
    while (key == DOS_KEY_ESC) key = readKey();

    if (field.kind == FieldKind::MenuItem && key == DOS_KEY_ENTER) {
        enterMenuItem(field, -1);
    } else if (field.kind == FieldKind::Toggle && key == DOS_KEY_SPACE) {
        key = callFieldAction(field.id, nullptr, DOS_KEY_SPACE);
        setForeground(0);
        setBackground(7);
        drawFieldValue(fieldIndex);
        setForeground(15);
        setBackground(1);
    } else if ((field.kind == FieldKind::Command || field.kind == FieldKind::ExitButton) && key == DOS_KEY_ENTER) {
        key = callFieldAction(field.id, nullptr, DOS_KEY_ENTER);
    }
    return key;
}
