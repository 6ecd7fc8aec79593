#include "tools/strchart/ChartField.h"

#include <algorithm>

namespace strtools::chart {

namespace {

// Magnitude limits chosen from the field: about 6.5 for a field of 30 degrees
// or more (a constellation), down to 11 for 2 degrees (a telescope's finder).
constexpr double WIDE_FIELD_DEGREES = 30.0, NARROW_FIELD_DEGREES = 2.0;
constexpr double WIDE_FIELD_LIMIT = 6.5, NARROW_FIELD_LIMIT = 11.0;

// The middle of a set of directions; its length (0..1) says how tightly they bunch.
double meanDirection(const std::vector<SkyVertex>& points, SkyVertex& mean) {
    Unit sum{0, 0, 0};
    for (const auto& p : points) {
        const Unit u = unitOf(p.ra, p.dec);
        sum = {sum.x + u.x, sum.y + u.y, sum.z + u.z};
    }
    const double length = std::sqrt(sum.x * sum.x + sum.y * sum.y + sum.z * sum.z);
    if (points.empty() || length == 0) {
        mean = {0, 0};
        return 0;
    }
    mean.ra = arctangent2(sum.y, sum.x) * DEGREES_PER_RADIAN;
    if (mean.ra < 0) mean.ra += 360;
    mean.dec = arcsine(std::clamp(sum.z / length, -1.0, 1.0)) * DEGREES_PER_RADIAN;
    return length / static_cast<double>(points.size());
}

// The right ascension opposite the widest gap between the points: the band
// of a wide chart is cut where no track runs.
double middleOfWidestGap(const std::vector<SkyVertex>& points) {
    std::vector<double> ras;
    for (const auto& p : points) ras.push_back(p.ra);
    std::sort(ras.begin(), ras.end());
    if (ras.empty()) return 180;
    double widest = ras.front() + 360 - ras.back(), cut = std::fmod(ras.back() + widest / 2, 360.0);
    for (std::size_t i = 1; i < ras.size(); ++i)
        if (ras[i] - ras[i - 1] > widest) {
            widest = ras[i] - ras[i - 1];
            cut = ras[i - 1] + widest / 2;
        }
    return std::fmod(cut + 180, 360.0);
}

void placePlot(Field& field, double halfWidth, double halfHeight, const PlotSpace& space) {
    field.left = space.left;
    field.top = space.top;
    field.width = space.width;
    field.height = space.height > 0
                       ? space.height
                       : space.width * std::clamp(halfHeight / halfWidth, space.minAspect, space.maxAspect);
    field.scale = std::min(field.width / (2 * halfWidth), field.height / (2 * halfHeight));
}

}  // namespace

Field fitField(const ChartRequest& request, const std::vector<SkyVertex>& fitPoints,
               const std::optional<SkyVertex>& fixedCentre, PlotSpace space) {
    Field field;
    SkyVertex centre{0, 0};
    const double tightness = meanDirection(fitPoints, centre);
    if (fixedCentre) centre = *fixedCentre;

    bool wide = request.fovDegrees ? *request.fovDegrees > 180.0 : (!fixedCentre && tightness < 0.35);
    std::vector<PlanePoint> plane;
    const auto projectAll = [&] {
        plane.clear();
        bool all = true;
        for (const auto& p : fitPoints) {
            PlanePoint q;
            if (projectSky(field.projection, p.ra, p.dec, q) && hypotenuse(q.x, q.y) < 2 * tangent(50 * DEGREE_TO_RAD))
                plane.push_back(q);
            else
                all = false;
        }
        return all;
    };
    if (!wide) {
        field.projection = {ProjectionKind::Stereographic, centre.ra, centre.dec};
        // A track that reaches 100 degrees from its middle takes the band; a
        // centre the user chose (a pole, say) stays the centre, and the field
        // shows what lies within reach of it.
        if (!projectAll() && !request.fovDegrees && !fixedCentre) wide = true;
    }
    if (!wide && !fixedCentre && !plane.empty()) {
        // Centre the field on the middle of the tracks' extent rather than their mean.
        double x0 = 1e9, x1 = -1e9, y0 = 1e9, y1 = -1e9;
        for (const auto& q : plane) {
            x0 = std::min(x0, q.x), x1 = std::max(x1, q.x), y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
        }
        unprojectSky(field.projection, {(x0 + x1) / 2, (y0 + y1) / 2}, centre.ra, centre.dec);
        field.projection = {ProjectionKind::Stereographic, centre.ra, centre.dec};
        projectAll();
    }

    if (!wide) {
        double maxX = 0, maxY = 0;
        for (const auto& q : plane) maxX = std::max(maxX, std::fabs(q.x)), maxY = std::max(maxY, std::fabs(q.y));
        double halfWidth, halfHeight;
        if (request.fovDegrees) {
            halfWidth = 2 * tangent(*request.fovDegrees / 4 * DEGREE_TO_RAD);
            // A chosen field keeps the chart's usual shape; fitted ones follow the tracks.
            halfHeight =
                halfWidth * std::clamp(fixedCentre || maxX == 0 ? 0.75 : maxY / maxX, space.minAspect, space.maxAspect);
            // On a page the plot's own shape; the width asked for is the width shown.
            if (space.height > 0) halfHeight = halfWidth * space.height / space.width;
        } else if (plane.empty() && fixedCentre) {
            // Nothing of the tracks within reach of the chosen centre: a wide view about it.
            halfWidth = 2 * tangent(60.0 / 4 * DEGREE_TO_RAD);
            halfHeight = halfWidth * 0.75;
        } else {
            // A margin around the tracks, and never narrower than half a degree.
            const double least = 0.25 * DEGREE_TO_RAD;
            halfWidth = std::max(maxX * 1.15, least);
            halfHeight = std::max(maxY * 1.15, least * space.minAspect);
            halfWidth = std::max(halfWidth, halfHeight * space.minAspect);
            // A stereographic field is at most 180 degrees across (2 tan 45 degrees on the plane).
            halfWidth = std::min(halfWidth, 2.0), halfHeight = std::min(halfHeight, 2.0);
        }
        placePlot(field, halfWidth, halfHeight, space);
        return field;
    }

    // Mercator: the band is cut where the tracks leave the widest gap.
    field.projection = {ProjectionKind::Mercator, fixedCentre ? centre.ra : middleOfWidestGap(fitPoints), 0};
    double maxX = 0, decLo = 90, decHi = -90;
    for (const auto& p : fitPoints) {
        maxX = std::max(maxX, std::fabs(std::remainder(p.ra - field.projection.centreRa, 360.0)) * DEGREE_TO_RAD);
        decLo = std::min(decLo, p.dec), decHi = std::max(decHi, p.dec);
    }
    if (fitPoints.empty()) decLo = -60, decHi = 60;
    const double halfWidth = request.fovDegrees ? std::min(*request.fovDegrees, 360.0) / 2 * DEGREE_TO_RAD
                                                : std::min(PI, maxX * 1.05 + 5 * DEGREE_TO_RAD);
    const auto mercatorY = [](double dec) { return logarithm(tangent(PI / 4 + dec * DEGREE_TO_RAD / 2)); };
    const double yLimit = mercatorY(80);
    double yLo, yHi;
    if (request.fovDegrees) {
        // A chosen width keeps the chart's usual shape, about the middle of the tracks (or the centre).
        const double middle = fixedCentre ? mercatorY(centre.dec) : (mercatorY(decLo) + mercatorY(decHi)) / 2;
        const double half = std::min(halfWidth * 0.75, yLimit);
        yLo = std::clamp(middle - half, -yLimit, yLimit - 2 * half);
        yHi = yLo + 2 * half;
    } else {
        decLo = std::clamp(decLo - 8, -80.0, 70.0);
        decHi = std::clamp(decHi + 8, decLo + 20, 80.0);
        yLo = mercatorY(decLo);
        yHi = mercatorY(decHi);
    }
    field.cy = (yLo + yHi) / 2;
    space.minAspect = 0.3;
    placePlot(field, halfWidth, (yHi - yLo) / 2, space);
    return field;
}

VisibleSky visibleSky(const Field& field) {
    VisibleSky v{1e9, -1e9, 90, -90};
    const double ra0 = field.projection.centreRa;
    constexpr int STEPS = 100;
    for (int side = 0; side < 4; ++side)
        for (int i = 0; i <= STEPS; ++i) {
            const double f = static_cast<double>(i) / STEPS;
            const double x = field.left + (side == 0 ? f : side == 1 ? 1 : side == 2 ? 1 - f : 0) * field.width;
            const double y = field.top + (side == 0 ? 0 : side == 1 ? f : side == 2 ? 1 : 1 - f) * field.height;
            double ra, dec;
            if (!field.toSky(x, y, ra, dec)) continue;
            const double d = std::remainder(ra - ra0, 360.0);
            v.raLo = std::min(v.raLo, ra0 + d), v.raHi = std::max(v.raHi, ra0 + d);
            v.decLo = std::min(v.decLo, dec), v.decHi = std::max(v.decHi, dec);
        }
    if (field.mercator()) {
        const double half = field.width / 2 / field.scale * DEGREES_PER_RADIAN;
        v.raLo = ra0 - half, v.raHi = ra0 + half;
    }
    for (const double pole : {90.0, -90.0}) {
        double x = 0, y = 0;
        if (!field.mercator() && field.toChart(0, pole, x, y) && field.inside(x, y)) {
            v.raLo = ra0 - 180, v.raHi = ra0 + 180;
            (pole > 0 ? v.decHi : v.decLo) = pole;
        }
    }
    return v;
}

double defaultMagnitudeLimit(const Field& field) {
    const double width = std::max(field.widthDegrees(), 0.01);
    const double f = logarithm(width / NARROW_FIELD_DEGREES) / logarithm(WIDE_FIELD_DEGREES / NARROW_FIELD_DEGREES);
    const double limit = NARROW_FIELD_LIMIT - (NARROW_FIELD_LIMIT - WIDE_FIELD_LIMIT) * f;
    return std::round(std::clamp(limit, WIDE_FIELD_LIMIT, NARROW_FIELD_LIMIT) * 2) / 2;
}

}  // namespace strtools::chart
