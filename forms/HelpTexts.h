// The help shown in the help panel for the focused field, one text per help
// index of the field table. Lines are separated by single line feeds; a text
// has at most 6 lines of at most 77 characters (code page 437).
#pragma once

constexpr int HELP_TEXT_COUNT = 29;

extern const char* const helpTexts[HELP_TEXT_COUNT];
