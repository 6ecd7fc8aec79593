#include "tools/strchart/SiteLayer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "astro/Constants.h"
#include "astro/Elementary.h"
#include "observer/Atmosphere.h"
#include "observer/RiseSet.h"
#include "observer/TimeScale.h"
#include "tools/strchart/ChartWriter.h"

namespace strtools::chart {

namespace {

// An angle in degrees to a tenth, never "-0.0".
std::string tenths(double degrees) {
    double rounded = std::round(degrees * 10) / 10;
    if (rounded == 0) rounded = 0;
    char text[32];
    std::snprintf(text, sizeof text, "%.1f\xC2\xB0", rounded);
    return text;
}

// An azimuth (radians) in degrees to a tenth, 0.0 to 359.9.
std::string azimuthText(double azimuth) {
    double degrees = std::round(azimuth * DEGREES_PER_RADIAN * 10) / 10;
    if (degrees >= 360) degrees -= 360;
    return tenths(degrees);
}

std::string siteText(const Site& site, const std::string& name) {
    char text[96];
    const double lat = site.latitude * DEGREES_PER_RADIAN, lon = site.longitude * DEGREES_PER_RADIAN;
    std::snprintf(text, sizeof text, "%.3f\xC2\xB0%c %.3f\xC2\xB0%c %.0f m", std::fabs(lat), lat < 0 ? 'S' : 'N',
                  std::fabs(lon), lon < 0 ? 'W' : 'E', site.height);
    return name.empty() ? std::string(text) : name + " (" + text + ")";
}

// A point of the horizon: its azimuth and where it falls on the chart.
struct HorizonPoint {
    double azimuth;
    SkyVertex sky;
    bool valid;
    double x, y;
};

// Distance of (px, py) from the segment a-b.
double offSegment(double px, double py, const HorizonPoint& a, const HorizonPoint& b) {
    const double dx = b.x - a.x, dy = b.y - a.y, length2 = dx * dx + dy * dy;
    const double t = length2 > 0 ? std::clamp(((px - a.x) * dx + (py - a.y) * dy) / length2, 0.0, 1.0) : 0.0;
    return hypotenuse(px - (a.x + t * dx), py - (a.y + t * dy));
}

// The unit vector on the chart from (x, y) towards the sky point (ra, dec) in degrees.
bool chartDirection(const Field& f, double x, double y, double ra, double dec, double& ux, double& uy) {
    double tx = 0, ty = 0;
    if (!f.toChart(ra, dec, tx, ty)) return false;
    const double length = hypotenuse(tx - x, ty - y);
    if (!(length > 1e-9)) return false;
    ux = (tx - x) / length, uy = (ty - y) / length;
    return true;
}

// The sky point at distance radius (radians) from (ra, dec) in the direction
// of position angle pa, all radians; out in degrees.
SkyVertex offsetBy(double ra, double dec, double radius, double pa) {
    const double sinDec = sine(dec) * cosine(radius) + cosine(dec) * sine(radius) * cosine(pa);
    const double toDec = arcsine(std::clamp(sinDec, -1.0, 1.0));
    const double toRa = ra + arctangent2(sine(pa) * sine(radius) * cosine(dec), cosine(radius) - sine(dec) * sinDec);
    double raDegrees = std::fmod(toRa * DEGREES_PER_RADIAN, 360.0);
    if (raDegrees < 0) raDegrees += 360;
    return {raDegrees, toDec * DEGREES_PER_RADIAN};
}

}  // namespace

bool recordSpan(const std::vector<ChartFile>& files, double& firstTt, double& lastTt) {
    firstTt = INFINITY, lastTt = -INFINITY;
    for (std::size_t f = 0; f < files.size(); ++f)
        for (const BodyTrack& body : groupIntoBodies(files[f].contents, f))
            for (std::size_t i = 0; i < body.records.size(); ++i) {
                const double tt = body.julianDay(i);
                if (!std::isfinite(tt)) continue;
                firstTt = std::min(firstTt, tt);
                lastTt = std::max(lastTt, tt);
            }
    return firstTt <= lastTt;
}

namespace {

// The frame's span: the instant and the records' when that is worth a frame
// built over it (a pole a day, an Earth every four), else the instant
// alone, the records' instants then each computed by itself: a file of
// records ten days apart over centuries has far fewer instants than days.
constexpr double LONGEST_FRAME_DAYS = 20 * 365.25;

double spanStart(double ut, double firstTt, double lastTt) {
    if (!(firstTt <= lastTt) || std::max(ut, utFromTt(lastTt)) - std::min(ut, utFromTt(firstTt)) > LONGEST_FRAME_DAYS)
        return ut;
    return std::min(ut, utFromTt(firstTt));
}

double spanEnd(double ut, double firstTt, double lastTt) {
    if (!(firstTt <= lastTt) || std::max(ut, utFromTt(lastTt)) - std::min(ut, utFromTt(firstTt)) > LONGEST_FRAME_DAYS)
        return ut;
    return std::max(ut, utFromTt(lastTt));
}

}  // namespace

SiteLayer::SiteLayer(const Site& site, std::string siteName, double ut, std::string instantText, double firstTt,
                     double lastTt)
    : site_(site),
      siteName_(std::move(siteName)),
      ut_(ut),
      instantText_(std::move(instantText)),
      frame_(site, standardAtmosphere(site.height), spanStart(ut, firstTt, lastTt), spanEnd(ut, firstTt, lastTt)),
      at_(frame_.at(ut)),
      moon_(moonSeenFrom(at_)),
      sun_(sunSeenFrom(at_)),
      glare_(moonGlareDegrees(moon_.illuminated, moon_.seen.altitude)) {}

const ObserverInstant& SiteLayer::instantAt(double ut) const {
    auto found = instants_.find(ut);
    if (found == instants_.end()) found = instants_.emplace(ut, frame_.at(ut)).first;
    return found->second;
}

bool SiteLayer::faintAt(const BodyTrack& body, std::size_t i) const {
    const double tt = body.julianDay(i);
    if (!std::isfinite(tt)) return false;
    const StrRecord& r = body.record(i);
    const HorizontalPlace seen = observedPlace(instantAt(utFromTt(tt)), rightAscensionHours(r) * 15 * DEGREE_TO_RAD,
                                               declinationDegrees(r) * DEGREE_TO_RAD, true);
    return seen.altitude < 0;
}

std::vector<std::string> SiteLayer::titleLines(const std::vector<const BodyTrack*>& drawn) const {
    std::vector<std::string> lines;
    std::string first = siteText(site_, siteName_) + "  \xC2\xB7  " + instantText_ + " UT  \xC2\xB7  Sun altitude " +
                        tenths(sun_.seen.altitude * DEGREES_PER_RADIAN) + "  \xC2\xB7  Moon " +
                        std::to_string(static_cast<int>(std::lround(moon_.illuminated * 100))) + "% lit, altitude " +
                        tenths(moon_.seen.altitude * DEGREES_PER_RADIAN) + ", azimuth " +
                        azimuthText(moon_.seen.azimuth) +
                        (glare_ > 0 ? ", glare to " + std::to_string(static_cast<int>(std::lround(glare_))) + "\xC2\xB0"
                                    : std::string());
    lines.push_back(first);
    // Three bodies a line. The Moon of a file is the line above's: a file
    // made without a site holds the geocentric Moon, a degree off the one
    // the site sees.
    const double tt = ttFromUt(ut_);
    std::string line;
    int onLine = 0;
    for (const BodyTrack* body : drawn) {
        if (body->objectCode == MOON_OBJECT_CODE) continue;
        std::string entry = cp437Text(body->name) + ": ";
        double ra = 0, dec = 0;
        if (positionOn(*body, tt, ra, dec)) {
            const HorizontalPlace seen = observedPlace(at_, ra * DEGREE_TO_RAD, dec * DEGREE_TO_RAD, true);
            entry += "altitude " + tenths(seen.altitude * DEGREES_PER_RADIAN) + ", azimuth " + azimuthText(seen.azimuth);
        } else {
            entry += "no position then (outside its dates)";
        }
        if (onLine == 3) {
            lines.push_back(line);
            line.clear();
            onLine = 0;
        }
        line += (onLine ? "  \xC2\xB7  " : "") + entry;
        ++onLine;
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

void SiteLayer::drawUnderTracks(ChartWriter& w) const {
    drawHorizon(w);
    drawMoon(w);
}

void SiteLayer::drawHorizon(ChartWriter& w) const {
    const Field& f = w.field();
    const auto pointAt = [&](double azimuth) {
        HorizonPoint p{azimuth, {}, false, 0, 0};
        double ra = 0, dec = 0;
        if (!skyAt(at_, azimuth, 0.0, ra, dec)) return p;
        double raDegrees = std::fmod(ra * DEGREES_PER_RADIAN, 360.0);
        if (raDegrees < 0) raDegrees += 360;
        p.sky = {raDegrees, dec * DEGREES_PER_RADIAN};
        p.valid = f.toChart(p.sky.ra, p.sky.dec, p.x, p.y);
        return p;
    };
    // Near the plot: the curve is refined there until its chords leave it by
    // under a twentieth of a unit; elsewhere the frame's clip cuts it.
    const double marginX = f.width * 0.25, marginY = f.height * 0.25;
    const auto nearPlot = [&](const HorizonPoint& a, const HorizonPoint& b) {
        return std::max(a.x, b.x) >= f.left - marginX && std::min(a.x, b.x) <= f.left + f.width + marginX &&
               std::max(a.y, b.y) >= f.top - marginY && std::min(a.y, b.y) <= f.top + f.height + marginY;
    };
    const double seam = f.mercator() ? PI * f.scale : INFINITY;
    std::vector<HorizonPoint> points;
    const auto refine = [&](auto& self, const HorizonPoint& a, const HorizonPoint& b, int depth) -> void {
        if (depth < 40 && a.valid && b.valid && std::fabs(a.x - b.x) < seam && nearPlot(a, b)) {
            const HorizonPoint m = pointAt((a.azimuth + b.azimuth) / 2);
            if (m.valid && (offSegment(m.x, m.y, a, b) > 0.05 || depth < 2)) {
                self(self, a, m, depth + 1);
                points.push_back(m);
                self(self, m, b, depth + 1);
            }
        }
    };
    constexpr int STEPS = 360;
    HorizonPoint previous = pointAt(0);
    points.push_back(previous);
    for (int k = 1; k <= STEPS; ++k) {
        const HorizonPoint next = pointAt(TWO_PI * k / STEPS);
        refine(refine, previous, next, 0);
        points.push_back(next);
        previous = next;
    }
    // Drawn only where it crosses the plot.
    bool crosses = false;
    for (std::size_t i = 1; i < points.size() && !crosses; ++i) {
        const HorizonPoint &a = points[i - 1], &b = points[i];
        crosses = a.valid && b.valid && std::fabs(a.x - b.x) < seam && std::max(a.x, b.x) >= f.left &&
                  std::min(a.x, b.x) <= f.left + f.width && std::max(a.y, b.y) >= f.top &&
                  std::min(a.y, b.y) <= f.top + f.height;
    }
    if (!crosses) return;

    std::vector<SkyVertex> sky;
    sky.reserve(points.size());
    for (const HorizonPoint& p : points) sky.push_back(p.sky);
    std::string d;
    w.skyPath(sky, d);
    // Short strokes on the side below, every few units along the line.
    std::string hatch;
    const double perDegree = f.unitsPerDegree();
    const double below = std::clamp(8.0 / perDegree, 1e-4, 1.0) * DEGREE_TO_RAD;
    constexpr double SPACING = 11.0, LENGTH = 4.5;
    double walked = SPACING / 2;
    for (std::size_t i = 1; i < points.size(); ++i) {
        const HorizonPoint &a = points[i - 1], &b = points[i];
        if (!a.valid || !b.valid || std::fabs(a.x - b.x) >= seam) continue;
        const double length = hypotenuse(b.x - a.x, b.y - a.y);
        for (; walked < length; walked += SPACING) {
            const double t = walked / length;
            const double x = a.x + (b.x - a.x) * t, y = a.y + (b.y - a.y) * t;
            if (!f.inside(x, y)) continue;
            double ra = 0, dec = 0, ux = 0, uy = 0;
            if (!skyAt(at_, a.azimuth + (b.azimuth - a.azimuth) * t, -below, ra, dec)) continue;
            if (!chartDirection(f, x, y, ra * DEGREES_PER_RADIAN, dec * DEGREES_PER_RADIAN, ux, uy)) continue;
            hatch += 'M';
            appendNumber(hatch, x);
            hatch += ' ';
            appendNumber(hatch, y);
            hatch += " L";
            appendNumber(hatch, x + ux * LENGTH);
            hatch += ' ';
            appendNumber(hatch, y + uy * LENGTH);
            hatch += ' ';
        }
        walked -= length;
    }
    std::string& svg = w.svg();
    svg += "<g class=\"horizon\" clip-path=\"url(#plot)\"><path class=\"horizon-line\" d=\"" + d +
           "\"/><path class=\"horizon-below\" d=\"" + hatch + "\"/></g>\n";
    // The points of the compass where they fall on the plot.
    static constexpr std::array<const char*, 8> POINTS = {"N", "NE", "E", "SE", "S", "SW", "W", "NW"};
    svg += "<g class=\"horizon-points\">";
    for (std::size_t k = 0; k < POINTS.size(); ++k) {
        const HorizonPoint p = pointAt(static_cast<double>(k) * PI / 4);
        if (!p.valid || !f.inside(p.x, p.y)) continue;
        const double r = 2.2 * w.style().starScale;
        svg += "<circle class=\"horizon-point\" data-azimuth=\"" + std::to_string(45 * k) + "\" cx=\"" + num(p.x) +
               "\" cy=\"" + num(p.y) + "\" r=\"" + num(r) + "\"/>";
        w.labels().addObstacle({p.x - r, p.y - r, p.x + r, p.y + r});
        w.label(p.x, p.y, r + 1, POINTS[k], w.style().font * 0.9, "horizon-label", true);
    }
    svg += "</g>\n";
}

void SiteLayer::drawMoon(ChartWriter& w) const {
    const Field& f = w.field();
    const double ra = moon_.ra * DEGREES_PER_RADIAN, dec = moon_.dec * DEGREES_PER_RADIAN;
    double x = 0, y = 0;
    const bool placed = f.toChart(ra < 0 ? ra + 360 : ra, dec, x, y);
    // The glare's circle on the sky, as a line through its points.
    std::vector<SkyVertex> circle;
    bool glareShows = false;
    if (glare_ > 0) {
        for (int k = 0; k <= 180; ++k) {
            circle.push_back(offsetBy(moon_.ra, moon_.dec, glare_ * DEGREE_TO_RAD, TWO_PI * k / 180));
            double cx = 0, cy = 0;
            glareShows = glareShows || (f.toChart(circle.back().ra, circle.back().dec, cx, cy) && f.inside(cx, cy));
        }
    }
    // The disc at its size, or large enough to show its phase.
    const double trueRadius = arcsine(std::min(1.0, MOON_RADIUS_KM / moon_.distanceKm));
    double r = 0;
    if (placed) {
        const SkyVertex edge = offsetBy(moon_.ra, moon_.dec, trueRadius, 0);
        double ex = 0, ey = 0;
        if (f.toChart(edge.ra, edge.dec, ex, ey)) r = hypotenuse(ex - x, ey - y);
    }
    r = std::max(r, 7.0 * w.style().starScale);
    const bool discShows = placed && x + r >= f.left && x - r <= f.left + f.width && y + r >= f.top &&
                           y - r <= f.top + f.height;
    if (!discShows && !glareShows) return;

    std::string& svg = w.svg();
    const bool below = moon_.seen.altitude < 0;
    char data[256];
    std::snprintf(data, sizeof data,
                  " data-ra=\"%.6f\" data-dec=\"%.6f\" data-illuminated=\"%.5f\" data-bright-limb=\"%.3f\" "
                  "data-glare=\"%.3f\" data-radius=\"%.2f\"",
                  ra < 0 ? ra + 360 : ra, dec, moon_.illuminated, moon_.brightLimb * DEGREES_PER_RADIAN, glare_, r);
    svg += std::string("<g class=\"moon") + (below ? " below" : "") + "\"" + data + " clip-path=\"url(#plot)\">";
    if (!circle.empty()) {
        std::string d;
        w.skyPath(circle, d);
        svg += "<path class=\"moon-glare\" d=\"" + d + "\"/>";
    }
    if (placed) {
        // The bright limb faces the Sun; north and east as the chart shows
        // them at the Moon (the projections keep angles).
        double nx = 0, ny = -1, ex = -1, ey = 0;
        const SkyVertex north = offsetBy(moon_.ra, moon_.dec, trueRadius, 0);
        const SkyVertex east = offsetBy(moon_.ra, moon_.dec, trueRadius, PI / 2);
        chartDirection(f, x, y, north.ra, north.dec, nx, ny);
        chartDirection(f, x, y, east.ra, east.dec, ex, ey);
        const double c = cosine(moon_.brightLimb), s = sine(moon_.brightLimb);
        const double ux = nx * c + ex * s, uy = ny * c + ey * s;  // towards the bright limb
        const double vx = -uy, vy = ux;
        // The lit part: the bright half of the limb, back along the terminator,
        // a half ellipse whose middle lies (1 - 2k) r towards the bright limb.
        std::string lit;
        const double terminator = 1 - 2 * std::clamp(moon_.illuminated, 0.0, 1.0);
        constexpr int HALF = 24;
        for (int k = 0; k <= 2 * HALF; ++k) {
            const bool limb = k <= HALF;
            const double a = PI * (limb ? static_cast<double>(k) / HALF - 0.5 : 1.5 - static_cast<double>(k) / HALF);
            const double along = (limb ? 1.0 : terminator) * cosine(a), across = sine(a);
            lit += k == 0 ? 'M' : 'L';
            appendNumber(lit, x + r * (along * ux + across * vx));
            lit += ' ';
            appendNumber(lit, y + r * (along * uy + across * vy));
            lit += ' ';
        }
        svg += "<circle class=\"moon-dark\" cx=\"" + num(x) + "\" cy=\"" + num(y) + "\" r=\"" + num(r) +
               "\"/><path class=\"moon-lit\" d=\"" + lit + "Z\"/><circle class=\"moon-limb\" cx=\"" + num(x) +
               "\" cy=\"" + num(y) + "\" r=\"" + num(r) + "\"/>";
    }
    svg += "</g>\n";
    // The circle named where it first crosses the plot with room beside it.
    for (std::size_t k = 0; k < circle.size(); k += 3) {
        double cx = 0, cy = 0;
        if (f.toChart(circle[k].ra, circle[k].dec, cx, cy) && f.inside(cx, cy) &&
            w.label(cx, cy, 3, "Moon's glare", w.style().font * 0.85, "glare-label"))
            break;
    }
    if (placed && discShows) {
        w.labels().addObstacle({x - r, y - r, x + r, y + r});
        const std::string text = "Moon " + std::to_string(static_cast<int>(std::lround(moon_.illuminated * 100))) +
                                 "%" + (below ? " (below the horizon)" : "");
        w.label(x, y, r + 1, text, w.style().font * 0.95, "moon-label", true, "", 2);
    }
}

}  // namespace strtools::chart
