// A modal box of lines that waits for one key and then puts back the screen
// that was under it.
#pragma once

// The box's top-left corner is at (left, top); it is two rows taller than the
// lines and four columns wider than the longest. Without memory to save the
// screen under it, nothing is shown and no key is awaited. Leaves the text
// window and cursor as they were and the colours white on blue.
void showMessageBox(int left, int top, int count, const char* const* lines);
