// The value of every field with a buffer lives as text in a buffer of its
// own (width characters at most plus a terminator); the label texts live in a
// modifiable copy whose characters under a field are blanked.
#pragma once

#include <cstdint>

// Restores the label texts from the table, then gives every field with a value
// buffer its buffer holding the label text under it, and blanks those label
// characters. False when memory runs out (buffers obtained so far are kept
// until releaseFieldBuffers). May be called again: it starts afresh.
bool allocFieldBuffers();
void releaseFieldBuffers();

// The label text as drawn (with the blanking applied).
const char* labelText(int labelIndex);

// The buffer of the field at that table index, or null for a field without one.
char* fieldBuffer(int fieldIndex);

int fieldIndexOf(int fieldId);  // -1 for an id that no field has
int formOfField(int fieldId);   // 0 for an id that no field has

// Do nothing for an id that no field has or a field without a buffer. Texts
// longer than the field are cut to its width. None of them draws.
void setFieldText(int fieldId, const char* text);
void setFieldInt(int fieldId, std::int16_t value);
// Shows formatReal of the value in the field's width and returns the value of
// the shown text read back, so a stored real always equals what is seen.
double setFieldReal(int fieldId, double value);
