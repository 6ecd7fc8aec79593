// What a later layer adds to a finder chart without changing the rest: an
// observer's horizon, the Moon where it is at an instant, the parts of a
// track below the horizon drawn faint. The chart asks each layer of the
// request in turn.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "tools/strchart/BodyTracks.h"

namespace strtools::chart {

class ChartWriter;

class ChartLayer {
public:
    virtual ~ChartLayer() = default;
    // Drawn over the stars and under the tracks and every label (a horizon
    // line, the Moon's disc and glare); it may keep labels off what it draws
    // through the writer's placer.
    virtual void drawUnderTracks(ChartWriter&) const {}
    // Whether record i of body (an index into body.records) is drawn faint
    // (below the horizon at that record's instant, BodyTrack::julianDay): its tick,
    // and the track from halfway to the record before to halfway to the next.
    virtual bool faintAt(const BodyTrack& /*body*/, std::size_t /*i*/) const { return false; }
    // Lines for the title block ("Mars: altitude 35.2°, azimuth 120.4°"),
    // UTF-8, for the bodies whose tracks the chart draws.
    virtual std::vector<std::string> titleLines(const std::vector<const BodyTrack*>& /*drawn*/) const { return {}; }
};

}  // namespace strtools::chart
