// Right ascension and declination as the sexagesimal texts of the listings.
// The value is rounded once to the last place shown and the carry runs into
// the higher fields (23h59m59.996s shows as 24h00m00.00s, never wrapping).
//
// Precision level 0..7 (levels outside are clamped):
//   0 h / deg, 1 h / deg with one decimal, 2 h m / deg ', 3 h m.m / deg '.',
//   4 h m s / deg ' ", 5..7 seconds with 1..3 decimals.
// The texts are code page 437 bytes: the degree sign is the byte 0xF8.
#pragma once

#include <cstddef>
#include <string>

// alpha: right ascension in radians (a negative value gets a leading "-").
std::string rightAscensionText(double alpha, int level);

// delta: declination in radians; the degrees field always carries its sign,
// so a small negative value keeps it (" -0").
std::string declinationText(double delta, int level);

// The same texts appended to text, for a caller that builds a longer line.
void appendRightAscensionText(std::string& text, double alpha, int level);
void appendDeclinationText(std::string& text, double delta, int level);

// The bytes printf writes for value with "%W.Pf", with the flags "+" (a sign
// on every value, "+0.0" and "-0.0" alike) and "0" (zeros after the sign
// rather than blanks before it), without stdio or a locale. width at most
// FIXED_TEXT_MAX_WIDTH, precision at most FIXED_TEXT_MAX_PRECISION; out holds
// FIXED_TEXT_CAPACITY bytes (no zero byte is written). Returns the length.
constexpr int FIXED_TEXT_MAX_WIDTH = 32;
constexpr int FIXED_TEXT_MAX_PRECISION = 17;
constexpr std::size_t FIXED_TEXT_CAPACITY = 330;
std::size_t fixedText(char* out, double value, int width, int precision, bool plusSign = false,
                      bool zeroPadded = false);
