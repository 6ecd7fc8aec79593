// What a finder chart adds for an observer at a site at one instant: the
// horizon and the least altitude asked for as lines on the sky with the
// cardinal points, the Moon's disc where it stands, the body's place at that
// instant ringed and named, and the times along a track of one night. The
// caller computes every place (J2000.0 degrees, as the chart's); the layer
// only draws them, so strchart stays free of any site's astronomy.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tools/sky/SkyLines.h"
#include "tools/strchart/ChartLayer.h"

namespace strtools::chart {

struct SiteSky {
    std::vector<SkyVertex> horizon;   // the geometric horizon, in order of azimuth
    std::vector<SkyVertex> limit;     // the least altitude, likewise; empty: none
    std::string limitLabel;           // "20°"
    struct Named {
        SkyVertex at;
        std::string text;             // UTF-8
    };
    std::vector<Named> cardinals;     // "N", "E", "S", "W" on the horizon
    std::optional<SkyVertex> moon;
    double moonRadius = 0.26;         // degrees
    std::string moonLabel;            // "Moon 91%"
    std::optional<SkyVertex> mark;    // the body at the instant
    std::string markLabel;            // "22:34"
    std::vector<Named> times;         // places of the track with their times
    std::vector<std::string> title;   // lines for the title block
};

class SiteLayer final : public ChartLayer {
public:
    explicit SiteLayer(SiteSky sky) : sky_(std::move(sky)) {}
    void drawUnderTracks(ChartWriter& writer) const override;
    std::vector<std::string> titleLines() const override { return sky_.title; }

private:
    SiteSky sky_;
};

}  // namespace strtools::chart
