// The finder chart of one or more position files: each body's track among
// the stars, constellations and deep-sky objects, drawn once as SVG (the PDF
// and PNG are rendered from this SVG). North is up and east to the left.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "tools/sky/SkyCatalogue.h"
#include "tools/sky/StarSource.h"
#include "tools/strread/StrFileReader.h"

namespace strtools {

namespace chart {
class ChartLayer;
}

// Empty when every record can be placed on a chart; otherwise one line naming
// the first record whose right ascension or declination is not a finite sky
// position (right ascension outside 0h..24h, declination beyond +-90 degrees,
// infinity, not a number).
std::string unchartableRecord(const StrContents& contents);

// One position file of the chart.
struct ChartFile {
    std::string name;  // as the user gave it, for the title and the notes
    StrContents contents;
};

// A date to mark each body at, as the user wrote it.
struct ChartDate {
    double julianDay = 0;
    std::string text;
};

struct ChartRequest {
    std::string title;                      // for the title block; any byte outside printable ASCII shows as "?"
    std::optional<SkyVertex> centre;        // degrees; else the centre of the tracks
    std::string centreBody;                 // centre on this body's track (a name, see BodyTracks.h) ...
    std::optional<double> centreJulianDay;  // ... or on where it is at this Julian Day
    std::optional<double> fovDegrees;       // width of the field; else fitted to the tracks
    std::optional<double> magLimit;         // faintest star; else chosen from the field and the catalogue
    std::vector<ChartDate> onDates;         // mark each body where it is then
    std::vector<std::string> bodyNames;     // only these bodies' tracks; empty: every body
    std::optional<double> fromJulianDay;    // only the records of these dates and later ...
    std::optional<double> toJulianDay;      // ... and of these dates and earlier
    std::size_t datesEvery = 0;             // a date at every Nth record; 0: as many as fit
    bool magnitudes = false;                // each dated tick with the body's magnitude
    bool night = false;                     // red on black, for the eyepiece
    double pageWidth = 0, pageHeight = 0;   // page in points; 0: a free-sized screen chart
    // What a later layer adds (a horizon, the Moon of an instant); drawn in order.
    std::vector<const chart::ChartLayer*> layers;
};

struct ChartDrawing {
    std::string svg;                 // whole UTF-8 SVG document
    std::vector<std::string> notes;  // what the user should know (a body not on the chart on an --on date)
};

// files should each pass unchartableRecord. sky (figures, names, deep sky)
// may be null, and stars empty: the chart then shows what it has and says
// so in its credit line.
ChartDrawing renderStarChart(const std::vector<ChartFile>& files, const ChartRequest& request, const SkyData* sky,
                             const StarSource& stars);

// One file (its name the request's title), the sky's own Hipparcos stars.
ChartDrawing renderStarChart(const StrContents& contents, const ChartRequest& request, const SkyData* sky);

}  // namespace strtools
