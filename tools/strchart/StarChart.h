// The finder chart of a position file: each body's track among the stars,
// constellations and deep-sky objects, drawn once as SVG (the PDF and PNG are
// rendered from this SVG). North is up and east to the left.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "tools/sky/SkyCatalogue.h"
#include "tools/strread/StrFileReader.h"

namespace strtools {

// Empty when every record can be placed on a chart; otherwise one line naming
// the first record whose right ascension or declination is not a finite sky
// position (right ascension outside 0h..24h, declination beyond +-90 degrees,
// infinity, not a number).
std::string unchartableRecord(const StrContents& contents);

struct ChartRequest {
    std::string title;  // the file's name, for the title block; any byte outside printable ASCII shows as "?"
    std::optional<SkyVertex> centre;        // degrees; else the centre of the tracks
    std::string centreBody;                 // centre on this body's track (its name, any case) ...
    std::optional<double> centreJulianDay;  // ... or on where it is at this Julian Day
    std::optional<double> fovDegrees;       // width of the field; else fitted to the tracks
    std::optional<double> magLimit;         // faintest star; else chosen from the field
    std::optional<double> onJulianDay;      // mark each body where it is then
    std::string onText;                     // that date as the user wrote it
    std::string bodyName;                   // only this body's track (any case); empty: every body
    std::size_t datesEvery = 0;             // a date at every Nth record; 0: as many as fit
    bool night = false;                     // light on dark
    double pageWidth = 0, pageHeight = 0;   // page in points; 0: a free-sized screen chart
};

struct ChartDrawing {
    std::string svg;                 // whole UTF-8 SVG document
    std::vector<std::string> notes;  // what the user should know (a body not on the chart on the --on date)
};

// contents should pass unchartableRecord. sky may be null: the chart then shows
// the tracks on the grid alone and says so in its title block.
ChartDrawing renderStarChart(const StrContents& contents, const ChartRequest& request, const SkyData* sky);

}  // namespace strtools
