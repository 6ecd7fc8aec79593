// Code page 437, the character set of the text screen, against Unicode.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The glyph a cell with this code shows (the control range as its classic
// glyphs, 0 as a blank, 127 as ⌂).
char32_t cp437ToUnicode(std::uint8_t code);

// The code for a typed character: ASCII as itself, anything else as the code
// of 128..255 with that glyph, none when code page 437 lacks it. A typed ☺
// never turns into a control code.
std::optional<std::uint8_t> unicodeToCp437(char32_t character);

// Appends the UTF-8 form of a character.
void appendUtf8(std::string& out, char32_t character);

// The UTF-8 text of a run of code page 437 bytes.
std::string cp437ToUtf8(const std::string& codes);
