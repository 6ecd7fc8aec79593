// The field of a finder chart: which projection, centred where, at what
// scale, on which rectangle of the drawing, fitted to the tracks or to the
// field asked for; and the part of the sky it shows.
#pragma once

#include <cmath>
#include <optional>
#include <vector>

#include "astro/Constants.h"
#include "astro/Elementary.h"
#include "tools/sky/SkyCatalogue.h"
#include "tools/strchart/SkyProjection.h"
#include "tools/strchart/StarChart.h"

namespace strtools::chart {

struct Field {
    SkyProjection projection;
    double cx = 0, cy = 0;  // plane point at the middle of the plot
    double scale = 1;       // chart units per plane unit
    double left = 0, top = 0, width = 0, height = 0;

    bool toChart(double ra, double dec, double& x, double& y) const {
        PlanePoint p;
        if (!projectSky(projection, ra, dec, p)) return false;
        x = left + width / 2 - (p.x - cx) * scale;  // east to the left
        y = top + height / 2 - (p.y - cy) * scale;  // north up
        return true;
    }
    bool inside(double x, double y) const { return x >= left && x <= left + width && y >= top && y <= top + height; }
    bool toSky(double x, double y, double& ra, double& dec) const {
        return unprojectSky(projection, {cx - (x - left - width / 2) / scale, cy - (y - top - height / 2) / scale}, ra,
                            dec);
    }
    bool mercator() const { return projection.kind == ProjectionKind::Mercator; }
    // Angular width and height at the middle, in degrees.
    double widthDegrees() const {
        const double half = width / 2 / scale;
        return mercator() ? 2 * half * DEGREES_PER_RADIAN : 2 * stereographicAngle(half);
    }
    double heightDegrees() const {
        if (mercator()) {
            double ra, top1, bottom1;
            toSky(left, top, ra, top1);
            toSky(left, top + height, ra, bottom1);
            return top1 - bottom1;
        }
        return 2 * stereographicAngle(height / 2 / scale);
    }
    // Chart units per degree of sky at the middle of the plot.
    double unitsPerDegree() const {
        double ra, dec;
        toSky(left + width / 2, top + height / 2, ra, dec);
        return scale * DEGREE_TO_RAD * (mercator() ? mercatorScaleAt(dec) : 1.0);
    }
};

struct Unit {
    double x, y, z;
};
inline Unit unitOf(double ra, double dec) {
    const double a = ra * DEGREE_TO_RAD, d = dec * DEGREE_TO_RAD;
    return {cosine(d) * cosine(a), cosine(d) * sine(a), sine(d)};
}

struct PlotSpace {
    double left, top, width, height;  // height 0: chosen from the field's shape
    double minAspect, maxAspect;
};

// The field for request: fitted to fitPoints (degrees) about fixedCentre when
// one is given, else about their middle; stereographic up to 180 degrees,
// a Mercator band beyond (or when the points spread all round the sky).
// space.height 0 lets the plot's height follow the field's shape.
Field fitField(const ChartRequest& request, const std::vector<SkyVertex>& fitPoints,
               const std::optional<SkyVertex>& fixedCentre, PlotSpace space);

// The sky the plot shows: right ascension (unwrapped about the centre) and declination.
struct VisibleSky {
    double raLo, raHi, decLo, decHi;
};

// Found along the frame's edges, with the poles when they are inside.
VisibleSky visibleSky(const Field& field);

// The faintest magnitude worth drawing on a field of this width: 6.5 from 30
// degrees up, 11 at 2 degrees and less, between them along the logarithm of
// the width; to the half magnitude.
double defaultMagnitudeLimit(const Field& field);

}  // namespace strtools::chart
