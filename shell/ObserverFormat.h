// Pieces of the observer's commands' output: numbers in fixed columns,
// sexagesimal angles in UTF-8, CSV fields and JSON values. No locale and no
// stdio, so a year's table is formatted quickly and alike everywhere.
#pragma once

#include <string>
#include <string_view>

// value with `decimals` decimals right-aligned in width; NaN (no value) as
// "-" in the same width.
void appendFixed(std::string& out, double value, int width, int decimals);

// Right ascension as "12h34m56.78s" and declination as "-12°34'56.7\"" (UTF-8).
void appendRightAscension(std::string& out, double radians);
void appendDeclination(std::string& out, double radians);

// A number for CSV and JSON: the shortest text that reads back as value
// rounded to `decimals` decimals; NaN as an empty CSV field or JSON null.
void appendCsvNumber(std::string& out, double value, int decimals);
void appendJsonNumber(std::string& out, double value, int decimals);

// A text as a JSON string (quoted, escaped) and as a CSV field (quoted when
// it holds a comma, a quote or a line end).
void appendJsonString(std::string& out, std::string_view text);
void appendCsvText(std::string& out, std::string_view text);

// text padded with blanks to width columns (UTF-8 characters counted as one).
void appendPadded(std::string& out, std::string_view text, std::size_t width);
