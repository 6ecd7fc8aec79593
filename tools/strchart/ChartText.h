// The texts of a finder chart's SVG: numbers, XML escapes, dates and angles.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "tools/strread/StrInstants.h"
#include "tools/strread/StrLabel.h"

namespace strtools::chart {

// value with one decimal at most ("12.5", "-3", "0"), appended to out.
void appendNumber(std::string& out, double value);
std::string num(double value);

// text with & < > " ' written as XML entities.
std::string xmlEscape(std::string_view text);

// A label's CP437 bytes as UTF-8 (a control byte becomes its screen glyph,
// never a character XML forbids).
std::string cp437Text(std::string_view cp437);

// text with every byte outside printable ASCII shown as "?".
std::string asciiOnly(std::string_view text);

// Characters (not bytes) of UTF-8 text.
std::size_t characterCount(std::string_view utf8);

// Width of utf8 set in DejaVu Sans at size (bold or not), from the font's
// advance widths: the room a label takes on the chart.
double textWidth(std::string_view utf8, double size, bool bold);

// "1 Jan", or "1 Jan 2026" withYear, of a record's instant, with the time
// when it is not 0h ("14 Oct 19:12"); empty for a record without a date.
std::string dateText(const StrInstant& instant, bool withYear);

// Right ascension in degrees as a grid label: "5h", or "5h30m" when the grid
// steps by less than an hour (stepMinutes).
std::string raText(double degrees, double stepMinutes);

// Declination in degrees as a grid label: "+24°", "-23°30′", "0°".
std::string decText(double degrees);

// A scale bar's length in degrees: "5°" from one degree up, else "30′".
std::string niceAngle(double degrees);

}  // namespace strtools::chart
