// Text from outside (a command-line value, an environment variable) shown
// back to the user in a message on the terminal.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The text as a message may show it: every control character, and every
// byte that is not part of a valid UTF-8 character, written as an escape
// ("\n", "\r", "\t", "\x1b"), so that the text cannot move the cursor or
// change the terminal; cut after maxCharacters characters of the result,
// with "…" in place of the rest. A cut never splits an escape or a character.
std::string echoedText(std::string_view raw, std::size_t maxCharacters = 60);
