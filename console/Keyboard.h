// The keyboard as the program sees it: DOS key codes. An ordinary key is its
// character code; an extended key is 0 followed, on the next read, by its
// scan code (Up 72, Down 80, Left 75, Right 77, Home 71, End 79, Delete 83,
// Shift-Tab 15, F1..F10 59..68, ...). Enter is 13, Backspace 8, Esc 27.
#pragma once

// Blocks until a key code is available (flushing the screen first).
int readKey();

// True when a code is waiting; never blocks. Renders the screen at a limited
// rate, so a run that polls after every row stays fast on a real terminal.
bool keyWaiting();
