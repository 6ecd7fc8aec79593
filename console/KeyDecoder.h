// Terminal input bytes -> DOS key codes, decoded once at the edge so that the
// program sees only what a DOS keyboard would give it.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

// Decodes the keys at the start of bytes, appending their codes, and returns
// how many bytes were used. Bytes that may be the start of an unfinished
// escape sequence are left unused unless inputIdle says no more input came
// within the escape delay; a lone ESC then is the Esc key. Sequences of no
// interest (unknown keys, modifiers) are used up and yield nothing.
//
// Backspace (8 or 127) gives 8, Enter (CR or LF) 13, the cursor block,
// editing block and F1..F12 in the VT100/xterm/rxvt/Linux-console forms give
// 0 followed by their scan codes, and UTF-8 characters that code page 437
// holds give their CP437 codes.
std::size_t decodeKeys(std::string_view bytes, bool inputIdle, std::vector<int>& codes);

// All keys of a complete input (as if idle afterwards); for tests and tools.
std::vector<int> decodeAllKeys(std::string_view bytes);
