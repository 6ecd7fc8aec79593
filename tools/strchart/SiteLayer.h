// The sky of an observer's site at one instant on a finder chart: the
// horizon where it crosses the field, the Moon where it stands then (its
// phase and the circle of its glare), each drawn body's altitude and
// azimuth in the title, and the parts of the tracks below the horizon at
// each record's instant drawn faint.
#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include "observer/ObserverFrame.h"
#include "observer/Site.h"
#include "tools/strchart/ChartLayer.h"
#include "tools/strchart/SiteSky.h"
#include "tools/strchart/StarChart.h"

namespace strtools::chart {

// The first and last record instant of the files (Julian Days, TT); false
// when no record tells one.
bool recordSpan(const std::vector<ChartFile>& files, double& firstTt, double& lastTt);

class SiteLayer : public ChartLayer {
public:
    // site, as named in the title (siteName: its name in the sites file, or
    // empty for coordinates alone); ut: the instant (UT Julian Date), shown
    // as instantText ("2024-10-14 19:12"); the records the chart draws lie
    // from firstTt to lastTt (TT), over which the site's frame is built once
    // (up to twenty years; beyond, each record's instant is computed alone).
    SiteLayer(const Site& site, std::string siteName, double ut, std::string instantText, double firstTt,
              double lastTt);

    void drawUnderTracks(ChartWriter& w) const override;
    bool faintAt(const BodyTrack& body, std::size_t i) const override;
    std::vector<std::string> titleLines(const std::vector<const BodyTrack*>& drawn) const override;

    const MoonSeen& moon() const { return moon_; }
    const SunSeen& sun() const { return sun_; }
    double moonGlare() const { return glare_; }  // degrees
    const ObserverInstant& instant() const { return at_; }

private:
    void drawHorizon(ChartWriter& w) const;
    void drawMoon(ChartWriter& w) const;
    const ObserverInstant& instantAt(double ut) const;

    Site site_;
    std::string siteName_;
    double ut_;
    std::string instantText_;
    ObserverFrame frame_;
    ObserverInstant at_;
    MoonSeen moon_;
    SunSeen sun_;
    double glare_;
    // The frame at each record instant asked for (the bodies of a planet
    // file share theirs); a layer serves one chart at a time.
    mutable std::unordered_map<double, ObserverInstant> instants_;
};

}  // namespace strtools::chart
