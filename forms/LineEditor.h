// The one-line editor of text and number fields.
#pragma once

// Edits `buffer` (room for width + 1 characters) on the screen over the
// field's cells, starting from `savedText`, in the current colours. With
// replaceOnFirstKey a printable key typed first replaces the old value.
// Returns 13 (Enter, Tab, or Esc, which puts the saved text back), 72 (Up),
// 80 (Down) or 15 (Shift-Tab). Trailing blanks are removed from the buffer,
// except that its first character stays. Leaves the cursor hidden and the text
// window on the whole screen.
int editLine(int column, int row, int width, bool replaceOnFirstKey, const char* savedText, char* buffer);
