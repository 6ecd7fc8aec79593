// The chart's three formats from its one SVG drawing: the SVG itself, or a
// PDF or PNG rendered from it by librsvg and cairo; and writing the result so
// that the target is replaced only by a complete file.
#pragma once

#include <string>

namespace strtools {

enum class ChartFormat { Svg, Pdf, Png };

// The format named by a file name's extension (.svg, .pdf, .png, any case); false for any other.
bool chartFormatOf(const std::string& path, ChartFormat& format);

// The bytes of the chart in format. A PDF page is the SVG's size (points for
// a page chart, 96 pixels to the inch otherwise); a PNG has the SVG's size in
// pixels. False with error set when the SVG cannot be rendered.
bool renderChart(const std::string& svg, ChartFormat format, std::string& bytes, std::string& error);

// Writes bytes as the whole new content of path through the program's file
// layer: into an unnamed file beside the target, given the target's name
// only once complete, so a failure (a full disc, a file-size limit, a
// signal) leaves the old chart as it was and no temporary behind. A symbolic
// link is followed and stays a link; a target that is not a regular file,
// or is read-only, is refused. False with error set to the reason, in words
// that follow "could not be written: ".
bool writeChart(const std::string& path, const std::string& bytes, std::string& error);

}  // namespace strtools
