// The tracks of a finder chart: each body's curve through its records in
// its own colour, dash pattern and marker, a tick across it at every record,
// its name, the dates (the first and last of every track always), the
// magnitudes when asked, the --on marks and the legend.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/strchart/BodyTracks.h"
#include "tools/strchart/ChartLayer.h"
#include "tools/strchart/ChartWriter.h"

namespace strtools::chart {

// How a track is told apart in colour and, printed in black and white, by
// its dash pattern and its marker.
struct TrackStyle {
    const char* colour;
    int pattern;  // index into the dash patterns
    int marker;   // index into the markers
};

// The SVG stroke-dasharray of a pattern ("" for the solid line) and the
// marker's name ("circle", "square", ...); both cycle past their ends.
const char* dashPattern(int pattern);
const char* markerName(int marker);
int dashPatternCount();

struct Track {
    const BodyTrack* body;
    std::vector<std::size_t> shown;  // indexes into body->records: the records within the dates asked
    std::vector<SkyVertex> points;   // degrees, one per shown record
    std::vector<double> julianDays;  // one per shown record
    TrackStyle style;
    std::string legendName;  // UTF-8: the body's name (with its file's when two files hold the name)
};

// The styles of the tracks in order: the bright planets' colours by object
// code (the first body of each code), the others from a palette; each
// track a dash pattern and marker of its own; on a night chart, reds only.
std::vector<TrackStyle> trackStyles(const std::vector<const BodyTrack*>& bodies, bool night);

// Where a track lies on the chart: per shown record, whether it has an image,
// its point and the unit tangent of the drawn curve there.
struct TrackPoint {
    bool valid = false;
    double x = 0, y = 0;
    double tx = 1, ty = 0;
};
using TrackGeometry = std::vector<std::vector<TrackPoint>>;  // per track

// Each body's curve (a cubic spline through every record that never runs
// past a record by more than a third of the step to the next, cut where the
// projection has no image, clipped to the frame; a Mercator band's tracks
// also across its seam), faint where a layer says so, and a tick across it at
// every record (carrying the record's number and date). Ticks and curves
// keep labels off.
TrackGeometry drawTrackLines(ChartWriter& w, const std::vector<Track>& tracks, const ChartRequest& request);

// The labels of the tracks that come before any other: the --on marks, the
// first and last date of every track (farther out, with a leader line, when
// there is no room beside the tick), each body's name.
// Returns the dated records of each track (indexes into its shown records).
using DatedRecords = std::vector<std::vector<std::size_t>>;
DatedRecords drawTrackLabels(ChartWriter& w, const std::vector<Track>& tracks, const TrackGeometry& geometry,
                             const ChartRequest& request, ChartDrawing& drawing);
// The other dates, as many as fit (or every Nth when asked), then the
// markers at every dated record.
void drawOtherDates(ChartWriter& w, const std::vector<Track>& tracks, const TrackGeometry& geometry,
                    const ChartRequest& request, DatedRecords dated);

// The legend below the plot: every track's marker, line and name, in rows
// from left; returns the height it takes. With draw false it only measures.
double drawLegend(std::string& svg, const Style& style, const std::vector<Track>& tracks, double left, double width,
                  double top, bool draw);

}  // namespace strtools::chart
