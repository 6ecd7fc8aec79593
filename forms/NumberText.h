// Numbers as the fields show them. Independent of the C locale, so a terminal
// set to a decimal comma still shows and reads 2.5000000.
#pragma once

#include <cstddef>

// Fixed-point text of the value with the fewest decimals (at least one) that
// makes it at least width characters long, rounded to nearest as printf's %.*f
// does. Writes it with its terminator into destination and returns true; on
// failure (no room, or a value that cannot be formatted) leaves destination
// unchanged and returns false.
bool formatReal(double value, int width, char* destination, std::size_t capacity);

// The leading decimal number of a text: optional blanks, sign, digits, point,
// digits and exponent. What follows it is ignored; a text without a number is
// 0. Hexadecimal, "inf" and "nan" are not numbers here.
double parseReal(const char* text);

// Optional blanks, an optional sign, then decimal digits up to the first other
// character; a text without digits is 0. Saturates far outside 16 bits.
long parseInteger(const char* text);
