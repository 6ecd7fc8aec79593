/*
 * Keeps field values as text and a working copy of the labels in static storage, indexed like the
 * FIELDS and LABELS tables. allocFieldBuffers has to come before the rest: it moves the stretch of
 * label lying under a field into that field's buffer, as its first text. Later changes go from id
 * to index to buffer, and showing them is left to the drawing code.
 */
#include "forms/FieldBuffers.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "forms/FormTables.h"
#include "forms/NumberText.h"

namespace {

char labelTexts[LABEL_COUNT][LABEL_TEXT_CAPACITY];
char* buffers[FIELD_COUNT];

}  // namespace

void releaseFieldBuffers() {
    for (char*& buffer : buffers) {
        std::free(buffer);
        buffer = nullptr;
    }
}

bool allocFieldBuffers() {
    releaseFieldBuffers();
    for (int i = 0; i < LABEL_COUNT; ++i) {
        std::strncpy(labelTexts[i], LABELS[i].text, LABEL_TEXT_CAPACITY - 1);
        labelTexts[i][LABEL_TEXT_CAPACITY - 1] = '\0';
    }
    for (int f = 0; f < FIELD_COUNT; ++f) {
        const FieldDef& field = FIELDS[f];
        if (!kindHasBuffer(field.kind)) continue;
        // Zeroed, so a field with no label under it starts empty, and the extra byte ends the text
        // when all width characters are filled.
        buffers[f] = static_cast<char*>(std::calloc(static_cast<std::size_t>(field.width) + 1, 1));
        if (buffers[f] == nullptr) return false;
        for (int l = 0; l < LABEL_COUNT; ++l) {
            const LabelDef& label = LABELS[l];
            const int length = static_cast<int>(std::strlen(labelTexts[l]));
            if (label.form != field.form || label.row != field.row || label.column > field.column) continue;
            // The label has to span the whole field: one of 20 characters at column 10 reaches
            // column 29, so it serves a field of width 5 at column 25 but not one of width 6.
            if (label.column + length < field.column + field.width) continue;
            char* under = labelTexts[l] + (field.column - label.column);
            std::memcpy(buffers[f], under, static_cast<std::size_t>(field.width));
            std::memset(under, ' ', static_cast<std::size_t>(field.width));
        }
    }
    return true;
}

const char* labelText(int labelIndex) { return labelTexts[labelIndex]; }

char* fieldBuffer(int fieldIndex) {
    if (fieldIndex < 0 || fieldIndex >= FIELD_COUNT) return nullptr;
    return buffers[fieldIndex];
}

int fieldIndexOf(int fieldId) {
    for (int i = 0; i < FIELD_COUNT; ++i)
        if (FIELDS[i].id == fieldId) return i;
    return -1;
}

int formOfField(int fieldId) {
    const int index = fieldIndexOf(fieldId);
    return index < 0 ? 0 : FIELDS[index].form;
}

namespace {

// setFieldText for a field already looked up by its table index.
void setTextAt(int fieldIndex, const char* text) {
    char* buffer = fieldBuffer(fieldIndex);
    if (buffer == nullptr) return;
    const int width = FIELDS[fieldIndex].width;
    std::strncpy(buffer, text, static_cast<std::size_t>(width));
    buffer[width] = '\0';
}

}  // namespace

void setFieldText(int fieldId, const char* text) { setTextAt(fieldIndexOf(fieldId), text); }

void setFieldInt(int fieldId, std::int16_t value) {
    char text[8];
    std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
    setFieldText(fieldId, text);
}

// When formatReal fails the buffer keeps its earlier text and that text's value is returned, so
// callers should store the result and not their argument.
double setFieldReal(int fieldId, double value) {
    const int index = fieldIndexOf(fieldId);
    char* buffer = fieldBuffer(index);
    if (buffer == nullptr) return value;
    char text[400];
    if (formatReal(value, FIELDS[index].width, text, sizeof text)) setTextAt(index, text);
    // Read back what the field holds, not what was formatted: a text cut to
    // the width must not leave a stored value that nobody can see.
    return parseReal(buffer);
}
