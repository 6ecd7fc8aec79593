// What a later layer adds to a finder chart without changing the rest: an
// observer's horizon, the Moon where it is at an instant, the parts of a
// track below the horizon drawn faint. The chart asks each layer of the
// request in turn.
#pragma once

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
    // Whether the track of body is drawn faint at Julian Day jd (below the
    // horizon at that record's time).
    virtual bool faintAt(const BodyTrack& /*body*/, double /*julianDay*/) const { return false; }
    // Lines for the title block ("Mars 2026-03-01 22:00: altitude 35°,
    // azimuth 120°"), UTF-8.
    virtual std::vector<std::string> titleLines() const { return {}; }
};

}  // namespace strtools::chart
