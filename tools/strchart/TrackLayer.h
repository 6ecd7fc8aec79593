// The tracks of a finder chart: each body's line through its records, a
// tick at every record, its name, the dates and the --on marks.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/strchart/BodyTracks.h"
#include "tools/strchart/ChartWriter.h"

namespace strtools::chart {

struct Track {
    const BodyTrack* body;
    std::vector<SkyVertex> points;  // degrees
    const char* colour;
};

// The colour of a body: the bright planets' own by object code (the first
// body of each code), the others from a palette by index. codesUsed keeps
// the codes already given out.
const char* bodyColour(const BodyTrack& body, std::size_t index, std::vector<std::int16_t>& codesUsed);

// Each body's path, a tick across it at every record (carrying the record's
// number and date), then its name, the --on marks and the dates, in that
// order of importance for the room left.
void drawTracks(ChartWriter& w, const StrContents& contents, const std::vector<Track>& tracks,
                const ChartRequest& request, ChartDrawing& drawing);

}  // namespace strtools::chart
