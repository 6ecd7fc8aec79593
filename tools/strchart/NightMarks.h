// What a finder chart of the night's list adds beside the site's sky
// (SiteLayer.h): the least altitude of the list as a line on the sky, the
// cardinal points where the horizon crosses the field, and the times of the
// zone along a track through the night. The caller computes every place
// (J2000.0 degrees, as the chart's); the layer only draws them.
#pragma once

#include <string>
#include <vector>

#include "tools/sky/SkyLines.h"
#include "tools/strchart/ChartLayer.h"

namespace strtools::chart {

struct NightMarkPlaces {
    std::vector<SkyVertex> limit;  // the least altitude, in order of azimuth; empty: none
    std::string limitLabel;        // "20°"
    struct Named {
        SkyVertex at;
        std::string text;          // UTF-8
    };
    std::vector<Named> cardinals;  // "N", "E", "S", "W" on the horizon
    std::vector<Named> times;      // places of a track with their times
    std::vector<std::string> title;
};

class NightMarks final : public ChartLayer {
public:
    explicit NightMarks(NightMarkPlaces sky) : sky_(std::move(sky)) {}
    void drawUnderTracks(ChartWriter& writer) const override;
    std::vector<std::string> titleLines(const std::vector<const BodyTrack*>&) const override { return sky_.title; }

private:
    NightMarkPlaces sky_;
};

}  // namespace strtools::chart
