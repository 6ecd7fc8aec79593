// The night at a glance: one chart of altitude against time for the listed
// bodies, drawn as SVG. The Sun's altitude shades the background (day,
// civil, nautical and astronomical twilight, night), the Moon's altitude is
// a dashed line, the least altitude of the list a red line; each body's
// curve is marked and named at its best moment and named again in the
// legend. Time runs along the bottom in the zone's hours, or UT.
//
// The SVG says where its plot is (data-first-ut, data-last-ut and the plot's
// box), so that a program can read a curve's points back as times and
// altitudes.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "runs/NightBest.h"
#include "runs/NightSky.h"
#include "runs/TonightList.h"

struct NightPlotCurve {
    std::string name;
    std::vector<double> ut;        // UT Julian Dates
    std::vector<double> altitude;  // radians, apparent
    double bestUt = 0;
    double bestAltitude = 0;
};

struct NightPlotRequest {
    std::string title;              // UTF-8
    std::vector<NightPlotCurve> curves;
    double minAltitude = 0;         // radians
    // The zone's offset from UT at an instant (seconds) and its name for the
    // axis ("Europe/Berlin"); no offset and "UT" without a zone.
    std::function<long(double ut)> offsetSeconds;
    std::string zoneName = "UT";
};

// The span the plot shows: from half an hour before sunset to half an hour
// after sunrise, or the whole window from noon to noon when the Sun does not
// set or rise in it.
struct PlotSpan {
    double first, last;  // UT Julian Dates
};
PlotSpan nightPlotSpan(const NightSky& sky);

// The curves of the rows: each body's altitude every ten minutes of the
// span, with its best moment among the points, so that the curve passes
// through it.
std::vector<NightPlotCurve> nightPlotCurves(const NightSky& sky, const std::vector<TonightRow>& rows);

std::string nightPlotSvg(const NightSky& sky, const NightPlotRequest& request);

// Bodies drawn at most: beyond them the curves could no longer be told apart.
inline constexpr std::size_t NIGHT_PLOT_MOST_CURVES = 12;
