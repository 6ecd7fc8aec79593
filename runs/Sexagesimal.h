// Right ascension and declination as the sexagesimal texts of the listings.
// The value is rounded once to the last place shown and the carry runs into
// the higher fields (23h59m59.996s shows as 24h00m00.00s, never wrapping).
//
// Precision level 0..7 (levels outside are clamped):
//   0 h / deg, 1 h / deg with one decimal, 2 h m / deg ', 3 h m.m / deg '.',
//   4 h m s / deg ' ", 5..7 seconds with 1..3 decimals.
// The texts are code page 437 bytes: the degree sign is the byte 0xF8.
#pragma once

#include <string>

// alpha: right ascension in radians (a negative value gets a leading "-").
std::string rightAscensionText(double alpha, int level);

// delta: declination in radians; the degrees field always carries its sign,
// so a small negative value keeps it (" -0").
std::string declinationText(double delta, int level);
