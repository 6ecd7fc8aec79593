// One real line of each MPC one-line format, and ways to alter them column by
// column, for the parsers and the command line that takes them.
#pragma once

#include <cstddef>
#include <string>

// MPCORB export. Columns 1-7 designation, 9-13 H, 15-19 G, 21-25 epoch,
// 27-35 M, 38-46 w, 49-57 node, 60-68 i, 71-79 e, 81-91 n, 93-103 a,
// 167-194 readable name.
inline const std::string CERES =
    "00001    3.34  0.15 K2555 188.70269   73.27343   80.25221   10.58780  0.0794013  0.21424651   2.7660512 "
    "0 MPO838504  7330 125 1801-2024 0.80 M-v 30k MPCLINUX   4000  (1) Ceres                   20240127";

// CometEls. Columns 1-4 number, 5 type, 6-12 provisional, 15-18 year,
// 20-21 month, 23-29 day, 31-39 q, 42-49 e, 52-59 w, 62-69 node, 72-79 i,
// 82-89 epoch, 92-95 H, 97-100 K, 103-158 designation and name.
inline const std::string HALLEY =
    "0001P         1986 02  9.4589  0.574600  0.967929  111.8533   59.4203  162.1899  19860205   4.0  6.0  "
    "1P/Halley                                                98, 1143";

// The line with the text written over it from a 1-based column on; blanks
// fill the line out if the text reaches past its end.
inline std::string withColumns(std::string line, int column, const std::string& text) {
    const std::size_t at = static_cast<std::size_t>(column - 1);
    if (line.size() < at + text.size()) line.resize(at + text.size(), ' ');
    line.replace(at, text.size(), text);
    return line;
}

// The line ending at a 1-based column.
inline std::string cutAfter(const std::string& line, int column) { return line.substr(0, static_cast<std::size_t>(column)); }
