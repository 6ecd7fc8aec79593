#include "tools/strchart/StarChart.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "astro/Constants.h"
#include "console/CodePage437.h"
#include "tools/strchart/BodyTracks.h"
#include "tools/strchart/LabelPlacer.h"
#include "tools/strchart/SkyProjection.h"
#include "tools/strread/StrLabel.h"

namespace strtools {

namespace {

// ---------------------------------------------------------------- layout
// A screen chart is 1200 units wide; a page chart is measured in points.
constexpr double FREE_WIDTH = 1200.0;
constexpr double FREE_PLOT_WIDTH = 1080.0;
constexpr double PAGE_MARGIN = 30.0;
// Average advance of a character of DejaVu Sans (the sans-serif of a Debian
// machine), in ems; bold is wider. Generous, so that estimated boxes hold the text.
constexpr double CHARACTER_EM = 0.62;
constexpr double BOLD_CHARACTER_EM = 0.7;

// Magnitude limits chosen from the field: about 6.5 for a field of 30 degrees
// or more (a constellation), down to 11 for 2 degrees (a telescope's finder).
constexpr double WIDE_FIELD_DEGREES = 30.0, NARROW_FIELD_DEGREES = 2.0;
constexpr double WIDE_FIELD_LIMIT = 6.5, NARROW_FIELD_LIMIT = 11.0;
constexpr std::size_t MOST_STAR_NAMES = 80;

constexpr std::array<const char*, 12> PALETTE = {"#1f77b4", "#2ca02c", "#e377c2", "#8c564b", "#17becf", "#9467bd",
                                                 "#bcbd22", "#ff7f0e", "#d62728", "#7f7f7f", "#393b79", "#637939"};
struct CodeColour {
    std::int16_t code;
    const char* colour;
};
// The bright planets keep colours that suggest them.
constexpr std::array<CodeColour, 10> BODY_COLOURS = {{{63, "#e69500"},
                                                      {62, "#8a8a8a"},
                                                      {66, "#8c564b"},
                                                      {67, "#bcbd22"},
                                                      {68, "#d62728"},
                                                      {69, "#2ca02c"},
                                                      {70, "#9467bd"},
                                                      {71, "#17becf"},
                                                      {74, "#1f77b4"},
                                                      {75, "#e377c2"}}};

constexpr std::array<const char*, 12> MONTHS = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// ---------------------------------------------------------------- text helpers
void appendNumber(std::string& out, double value) {
    // One decimal is a tenth of a unit: far below what a printer or screen shows.
    long tenths = std::lround(value * 10.0);
    if (tenths < 0) {
        out += '-';
        tenths = -tenths;
    }
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, tenths / 10).ptr;
    out.append(digits, end);
    if (tenths % 10 != 0) {
        out += '.';
        out += static_cast<char>('0' + tenths % 10);
    }
}

std::string num(double value) {
    std::string out;
    appendNumber(out, value);
    return out;
}

std::string xmlEscape(std::string_view text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&apos;"; break;
            default: out += c;
        }
    }
    return out;
}

// Label bytes are CP437 (a control byte becomes its screen glyph, never a character XML forbids).
std::string cp437Text(std::string_view cp437) { return cp437ToUtf8(std::string(cp437)); }

std::string asciiOnly(std::string_view text) {
    std::string out;
    for (const char c : text) out += (c >= 0x20 && c < 0x7F) ? c : '?';
    return out;
}

std::size_t characterCount(std::string_view utf8) {
    std::size_t count = 0;
    for (const char c : utf8) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return count;
}

bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

std::string dateText(const LabelParts& parts, bool withYear) {
    if (parts.date.empty()) return {};
    std::string text = std::to_string(parts.day) + " " + MONTHS[static_cast<std::size_t>(parts.month - 1)];
    if (withYear) text += " " + std::to_string(parts.year);
    return text;
}

std::string raText(double degrees, double stepMinutes) {
    long minutes = std::lround(std::fmod(degrees / 15.0 * 60.0 + 1440.0 * 4, 1440.0) * 10) / 10;
    if (minutes >= 1440) minutes -= 1440;
    char text[24];
    if (stepMinutes >= 60 || minutes % 60 == 0)
        std::snprintf(text, sizeof text, "%ldh", minutes / 60);
    else
        std::snprintf(text, sizeof text, "%ldh%02ldm", minutes / 60, minutes % 60);
    return text;
}

std::string decText(double degrees) {
    const long arcmin = std::lround(degrees * 60);
    const long whole = std::labs(arcmin) / 60, minutes = std::labs(arcmin) % 60;
    char text[32];
    const char sign = arcmin < 0 ? '-' : (arcmin > 0 ? '+' : ' ');
    if (minutes == 0)
        std::snprintf(text, sizeof text, "%c%ld\xC2\xB0", sign, whole);
    else
        std::snprintf(text, sizeof text, "%c%ld\xC2\xB0%02ld\xE2\x80\xB2", sign, whole, minutes);
    return sign == ' ' ? std::string(text + 1) : std::string(text);
}

// ---------------------------------------------------------------- the field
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
        return unprojectSky(projection, {cx - (x - left - width / 2) / scale, cy - (y - top - height / 2) / scale}, ra, dec);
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

struct Track {
    const BodyTrack* body;
    std::vector<SkyVertex> points;  // degrees
    const char* colour;
};

struct Unit {
    double x, y, z;
};
Unit unitOf(double ra, double dec) {
    const double a = ra * DEGREE_TO_RAD, d = dec * DEGREE_TO_RAD;
    return {std::cos(d) * std::cos(a), std::cos(d) * std::sin(a), std::sin(d)};
}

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
    mean.ra = std::atan2(sum.y, sum.x) * DEGREES_PER_RADIAN;
    if (mean.ra < 0) mean.ra += 360;
    mean.dec = std::asin(std::clamp(sum.z / length, -1.0, 1.0)) * DEGREES_PER_RADIAN;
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

struct PlotSpace {
    double left, top, width, height;  // height 0: chosen from the field's shape
    double minAspect, maxAspect;
};

void placePlot(Field& field, double halfWidth, double halfHeight, const PlotSpace& space) {
    field.left = space.left;
    field.top = space.top;
    field.width = space.width;
    field.height = space.height > 0 ? space.height
                                    : space.width * std::clamp(halfHeight / halfWidth, space.minAspect, space.maxAspect);
    field.scale = std::min(field.width / (2 * halfWidth), field.height / (2 * halfHeight));
}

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
            if (projectSky(field.projection, p.ra, p.dec, q) && std::hypot(q.x, q.y) < 2 * std::tan(50 * DEGREE_TO_RAD))
                plane.push_back(q);
            else
                all = false;
        }
        return all;
    };
    if (!wide) {
        field.projection = {ProjectionKind::Stereographic, centre.ra, centre.dec};
        if (!projectAll() && !request.fovDegrees) wide = true;  // a track reaches 100 degrees from the middle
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
            halfWidth = 2 * std::tan(*request.fovDegrees / 4 * DEGREE_TO_RAD);
            // A chosen field keeps the chart's usual shape; fitted ones follow the tracks.
            halfHeight = halfWidth * std::clamp(fixedCentre || maxX == 0 ? 0.75 : maxY / maxX, space.minAspect, space.maxAspect);
            // On a page the plot's own shape; the width asked for is the width shown.
            if (space.height > 0) halfHeight = halfWidth * space.height / space.width;
        } else {
            // A margin around the tracks, and never narrower than half a degree.
            const double least = 0.25 * DEGREE_TO_RAD;
            halfWidth = std::max(maxX * 1.15, least);
            halfHeight = std::max(maxY * 1.15, least * space.minAspect);
            halfWidth = std::max(halfWidth, halfHeight * space.minAspect);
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
    const auto mercatorY = [](double dec) { return std::log(std::tan(PI / 4 + dec * DEGREE_TO_RAD / 2)); };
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

// The sky the plot shows: right ascension (unwrapped about the centre) and declination.
struct VisibleSky {
    double raLo, raHi, decLo, decHi;
};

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
    const double f = std::log(width / NARROW_FIELD_DEGREES) / std::log(WIDE_FIELD_DEGREES / NARROW_FIELD_DEGREES);
    const double limit = NARROW_FIELD_LIMIT - (NARROW_FIELD_LIMIT - WIDE_FIELD_LIMIT) * f;
    return std::round(std::clamp(limit, WIDE_FIELD_LIMIT, NARROW_FIELD_LIMIT) * 2) / 2;
}

// ---------------------------------------------------------------- the drawing
struct Style {
    double font;               // base font size
    double starScale;          // disc radius factor
    double starLargest = 5.0;       // growth of the brightest disc over the faintest, less where stars crowd
    double starPerMagnitude = 0.6;  // growth per magnitude
};

class ChartWriter {
public:
    ChartWriter(const Field& field, const Style& style, std::string& svg)
        : field_(field), style_(style), svg_(svg),
          labels_({field.left + 1, field.top + 1, field.left + field.width - 1, field.top + field.height - 1}) {}

    LabelPlacer& labels() { return labels_; }

    // A polyline through sky points, cut where the projection has no image or
    // the line jumps across the chart (a Mercator band's edge).
    void skyPath(const std::vector<SkyVertex>& points, std::string& d) const {
        bool pen = false;
        double lastX = 0, lastY = 0;
        for (const auto& p : points) {
            double x = 0, y = 0;
            if (!field_.toChart(p.ra, p.dec, x, y)) {
                pen = false;
                continue;
            }
            const bool jump = pen && std::hypot(x - lastX, y - lastY) > std::max(field_.width, field_.height) / 2;
            d += (!pen || jump) ? 'M' : 'L';
            appendNumber(d, x);
            d += ' ';
            appendNumber(d, y);
            d += ' ';
            pen = true;
            lastX = x, lastY = y;
        }
    }

    // Whether a line through the points may show on the plot at all.
    bool mayShow(const std::vector<SkyVertex>& points, const VisibleSky& sky) const {
        for (const auto& p : points) {
            const double d = std::remainder(p.ra - field_.projection.centreRa, 360.0) + field_.projection.centreRa;
            if (p.dec >= sky.decLo - 5 && p.dec <= sky.decHi + 5 && d >= sky.raLo - 10 && d <= sky.raHi + 10) return true;
        }
        return false;
    }

    // Text whose box was taken from the placer; the box goes with it so the chart can be checked.
    void text(const LabelBox& box, const std::string& cls, const std::string& utf8, const std::string& extra = "") {
        svg_ += "<text class=\"" + cls + "\" x=\"" + num(box.left) + "\" y=\"" + num(box.bottom - 0.22 * (box.bottom - box.top)) +
                "\" data-box=\"" + num(box.left) + " " + num(box.top) + " " + num(box.right) + " " + num(box.bottom) + "\"" +
                extra + ">" + xmlEscape(utf8) + "</text>\n";
    }

    double textWidth(const std::string& utf8, double size, bool bold = false) const {
        return static_cast<double>(characterCount(utf8)) * size * (bold ? BOLD_CHARACTER_EM : CHARACTER_EM);
    }

    // A label beside a mark; false when there is no room for it.
    bool label(double x, double y, double radius, const std::string& utf8, double size, const std::string& cls,
               bool bold = false, const std::string& extra = "", int rings = 1) {
        LabelBox box{};
        if (!labels_.place(x, y, radius, textWidth(utf8, size, bold), size * 1.25, box, rings)) return false;
        text(box, cls, utf8, extra);
        return true;
    }

    const Field& field() const { return field_; }
    const Style& style() const { return style_; }
    Style& style() { return style_; }
    std::string& svg() { return svg_; }

private:
    const Field& field_;
    Style style_;
    std::string& svg_;
    LabelPlacer labels_;
};

template <std::size_t N>
double chooseStep(const std::array<double, N>& steps, double span, double most) {
    for (const double step : steps)
        if (span / step <= most) return step;
    return steps.back();
}

void drawGrid(ChartWriter& w, const VisibleSky& sky) {
    static constexpr std::array<double, 12> RA_STEPS_MINUTES = {1, 2, 5, 10, 15, 20, 30, 60, 120, 180, 240, 360};
    static constexpr std::array<double, 11> DEC_STEPS = {1.0 / 6, 0.25, 0.5, 1, 2, 5, 10, 15, 20, 30, 45};
    const Field& f = w.field();
    std::string& svg = w.svg();
    const double decSpan = sky.decHi - sky.decLo;
    const double decStep = chooseStep(DEC_STEPS, decSpan, 7);
    const double raStepMinutes = chooseStep(RA_STEPS_MINUTES, (sky.raHi - sky.raLo) / 15 * 60, 8);
    const double raStep = raStepMinutes / 4;  // degrees
    const double bottom = f.top + f.height, right = f.left + f.width;
    const double size = w.style().font * 0.9;

    std::string lines, texts;
    const auto edgeLabel = [&](const std::vector<SkyVertex>& points, bool meridian, const std::string& label) {
        // Where the line first meets the bottom (a meridian) or the left edge (a parallel); else the opposite edge.
        for (int edge = 0; edge < 2; ++edge)
            for (std::size_t i = 1; i < points.size(); ++i) {
                double x0, y0, x1, y1;
                if (!f.toChart(points[i - 1].ra, points[i - 1].dec, x0, y0) || !f.toChart(points[i].ra, points[i].dec, x1, y1))
                    continue;
                if (meridian) {
                    const double at = edge == 0 ? bottom : f.top;
                    if ((y0 - at) * (y1 - at) > 0 || y0 == y1) continue;
                    const double x = x0 + (x1 - x0) * (at - y0) / (y1 - y0);
                    if (x < f.left || x > right) continue;
                    texts += "<text class=\"axis\" x=\"" + num(x) + "\" y=\"" + num(edge == 0 ? bottom + size * 1.3 : f.top - size * 0.45) +
                             "\" text-anchor=\"middle\">" + label + "</text>\n";
                } else {
                    const double at = edge == 0 ? f.left : right;
                    if ((x0 - at) * (x1 - at) > 0 || x0 == x1) continue;
                    const double y = y0 + (y1 - y0) * (at - x0) / (x1 - x0);
                    if (y < f.top || y > bottom) continue;
                    texts += "<text class=\"axis\" x=\"" + num(edge == 0 ? f.left - 4 : right + 4) + "\" y=\"" + num(y + size * 0.35) +
                             "\" text-anchor=\"" + (edge == 0 ? "end" : "start") + "\">" + label + "</text>\n";
                }
                return;
            }
    };

    constexpr int SAMPLES = 120;
    for (double ra = std::ceil(sky.raLo / raStep) * raStep; ra <= sky.raHi + 1e-9; ra += raStep) {
        if (ra > sky.raLo + 360 - 1e-9) break;
        std::vector<SkyVertex> points;
        const double lo = std::max(sky.decLo, -89.0), hi = std::min(sky.decHi, 89.0);
        for (int i = 0; i <= SAMPLES; ++i) points.push_back({ra, lo + (hi - lo) * i / SAMPLES});
        std::string d;
        w.skyPath(points, d);
        lines += "<path d=\"" + d + "\"/>\n";
        edgeLabel(points, true, raText(ra, raStepMinutes));
    }
    for (double dec = std::ceil(sky.decLo / decStep) * decStep; dec <= sky.decHi + 1e-9; dec += decStep) {
        if (std::fabs(dec) > 89.999) continue;
        std::vector<SkyVertex> points;
        for (int i = 0; i <= SAMPLES * 2; ++i) points.push_back({sky.raLo + (sky.raHi - sky.raLo) * i / (SAMPLES * 2), dec});
        std::string d;
        w.skyPath(points, d);
        lines += std::string("<path") + (std::fabs(dec) < 1e-9 ? " class=\"equator\"" : "") + " d=\"" + d + "\"/>\n";
        edgeLabel(points, false, decText(dec));
    }
    svg += "<g class=\"grid\" clip-path=\"url(#plot)\">\n" + lines + "</g>\n<g class=\"axes\">\n" + texts + "</g>\n";
}

void drawEcliptic(ChartWriter& w) {
    std::vector<SkyVertex> points;
    for (int i = 0; i <= 1440; ++i) {
        const double lambda = i * 0.25 * DEGREE_TO_RAD;
        double ra = std::atan2(std::sin(lambda) * std::cos(J2000_OBLIQUITY), std::cos(lambda)) * DEGREES_PER_RADIAN;
        if (ra < 0) ra += 360;
        points.push_back({ra, std::asin(std::sin(J2000_OBLIQUITY) * std::sin(lambda)) * DEGREES_PER_RADIAN});
    }
    std::string d;
    w.skyPath(points, d);
    w.svg() += "<path class=\"ecliptic\" clip-path=\"url(#plot)\" d=\"" + d + "\"/>\n";
}

// Connects sky points with steps no longer than step degrees: along great
// circles for figures, along right ascension and declination for boundaries
// (which run along parallels and meridians).
std::vector<SkyVertex> densified(const std::vector<SkyVertex>& line, double step, bool greatCircle) {
    std::vector<SkyVertex> out;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (i == 0) {
            out.push_back(line[0]);
            continue;
        }
        const SkyVertex a = line[i - 1], b = line[i];
        const double dRa = std::remainder(b.ra - a.ra, 360.0);
        const double length = greatCircle ? angularSeparation(a.ra, a.dec, b.ra, b.dec)
                                          : std::hypot(dRa * std::cos(a.dec * DEGREE_TO_RAD), b.dec - a.dec);
        const int n = std::max(1, static_cast<int>(std::ceil(length / step)));
        const Unit u = unitOf(a.ra, a.dec), v = unitOf(b.ra, b.dec);
        for (int k = 1; k <= n; ++k) {
            const double t = static_cast<double>(k) / n;
            if (greatCircle) {
                const Unit m{u.x + (v.x - u.x) * t, u.y + (v.y - u.y) * t, u.z + (v.z - u.z) * t};
                double ra = std::atan2(m.y, m.x) * DEGREES_PER_RADIAN;
                if (ra < 0) ra += 360;
                out.push_back({ra, std::atan2(m.z, std::hypot(m.x, m.y)) * DEGREES_PER_RADIAN});
            } else {
                out.push_back({a.ra + dRa * t, a.dec + (b.dec - a.dec) * t});
            }
        }
    }
    return out;
}

void drawConstellations(ChartWriter& w, const SkyData& sky, const VisibleSky& visible) {
    const double step = std::clamp(w.field().widthDegrees() / 150, 0.05, 1.0);
    std::string& svg = w.svg();
    svg += "<g class=\"boundaries\" clip-path=\"url(#plot)\">\n";
    for (const auto& b : sky.boundaries)
        for (const auto& line : b.lines) {
            if (!w.mayShow(line, visible)) continue;
            std::string d;
            w.skyPath(densified(line, step, false), d);
            if (!d.empty()) svg += "<path data-between=\"" + xmlEscape(b.id) + "\" d=\"" + d + "\"/>\n";
        }
    svg += "</g>\n<g class=\"figures\" clip-path=\"url(#plot)\">\n";
    for (const auto& figure : sky.figures) {
        std::string d;
        for (const auto& line : figure.lines)
            if (w.mayShow(line, visible)) w.skyPath(densified(line, step, true), d);
        if (!d.empty()) svg += "<path data-constellation=\"" + xmlEscape(figure.id) + "\" d=\"" + d + "\"/>\n";
    }
    svg += "</g>\n";
}

void drawConstellationNames(ChartWriter& w, const SkyData& sky) {
    const double size = w.style().font * 1.05;
    const int mostRank = w.field().widthDegrees() > 60 ? 2 : 3;
    for (const auto& c : sky.constellations) {
        double x = 0, y = 0;
        if (c.rank > mostRank || !w.field().toChart(c.ra, c.dec, x, y) || !w.field().inside(x, y)) continue;
        std::string name;
        for (const char ch : c.name) name += static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        const double width = w.textWidth(name, size);
        const LabelBox box{x - width / 2, y - size * 0.625, x + width / 2, y + size * 0.625};
        if (w.labels().take(box)) w.text(box, "constellation", name, " data-constellation=\"" + xmlEscape(c.abbreviation) + "\"");
    }
}

// Disc radius: from 0.6 units at the limit, growing by a step per magnitude
// chosen for the field so its brightest star gets the largest disc.
double starRadius(const Style& style, double magnitude, double limit) {
    return style.starScale * std::clamp(0.6 + style.starPerMagnitude * (limit - magnitude), 0.6, 0.6 + style.starLargest);
}

// The discs, faintest first so the bright ones lie on top; each carries its
// catalogue number. Returns the stars drawn, brightest first.
std::vector<CatalogueStar> drawStars(ChartWriter& w, const SkyData& sky, double limit) {
    const Field& f = w.field();
    std::vector<CatalogueStar> candidates;
    if (f.mercator()) {
        const VisibleSky v = visibleSky(f);
        candidates = sky.stars.starsInBand(v.decLo, v.decHi, limit);
    } else {
        const double corner = stereographicAngle(std::hypot(f.width, f.height) / 2 / f.scale);
        candidates = sky.stars.starsNear(f.projection.centreRa, f.projection.centreDec, corner + 0.01, limit);
    }
    std::vector<CatalogueStar> drawn;
    std::vector<std::pair<double, double>> at;
    for (const auto& s : candidates) {
        double x = 0, y = 0;
        if (f.toChart(s.ra, s.dec, x, y) && f.inside(x, y)) drawn.push_back(s);
    }
    std::sort(drawn.begin(), drawn.end(), [](const CatalogueStar& a, const CatalogueStar& b) {
        return a.magnitude != b.magnitude ? a.magnitude < b.magnitude : a.hip < b.hip;
    });
    // Where stars crowd (a whole sky to magnitude 8) the bright discs shrink to keep the patterns apart.
    const double spacing = std::sqrt(f.width * f.height / static_cast<double>(std::max<std::size_t>(drawn.size(), 1)));
    Style& style = w.style();
    style.starLargest = std::clamp(5.0 * std::sqrt(spacing / 12), 2.5, 5.0);
    const double range = drawn.empty() ? 6.0 : std::max(1.0, limit - drawn.front().magnitude);
    style.starPerMagnitude = std::min(0.9, style.starLargest / range);
    std::string& svg = w.svg();
    svg.reserve(svg.size() + drawn.size() * 72);
    svg += "<g class=\"stars\">\n";
    for (auto s = drawn.rbegin(); s != drawn.rend(); ++s) {
        double x = 0, y = 0;
        f.toChart(s->ra, s->dec, x, y);
        const double r = starRadius(w.style(), s->magnitude, limit);
        svg += "<circle data-hip=\"";
        char digits[16];
        svg.append(digits, std::to_chars(digits, digits + sizeof digits, s->hip).ptr);
        svg += "\" cx=\"";
        appendNumber(svg, x);
        svg += "\" cy=\"";
        appendNumber(svg, y);
        svg += "\" r=\"";
        svg += num(r);
        svg += "\"/>\n";
        // A bright star's disc stays clear of labels.
        if (r >= 1.8) w.labels().addObstacle({x - r, y - r, x + r, y + r});
    }
    svg += "</g>\n";
    return drawn;
}

bool isGreek(const std::string& utf8) {
    const auto c = static_cast<unsigned char>(utf8.empty() ? 0 : utf8[0]);
    return c == 0xCE || c == 0xCF;  // the Greek block of UTF-8
}

void drawStarNames(ChartWriter& w, const SkyData& sky, const std::vector<CatalogueStar>& drawn, double limit) {
    const double size = w.style().font * 0.85;
    std::size_t named = 0;
    const bool narrow = w.field().widthDegrees() < 15;
    w.svg() += "<g class=\"star-names\">\n";
    for (const auto& s : drawn) {
        if (named >= MOST_STAR_NAMES || s.magnitude > limit - (narrow ? 1.5 : 2.5)) break;
        const StarName* n = sky.nameOf(s.hip);
        if (n == nullptr) continue;
        std::string text;
        if (!n->proper.empty())
            text = n->proper;
        else if (isGreek(n->bayer))
            text = n->bayer + " " + n->constellation;
        else if (narrow && !n->flamsteed.empty())
            text = n->flamsteed + " " + n->constellation;
        if (text.empty()) continue;
        double x = 0, y = 0;
        w.field().toChart(s.ra, s.dec, x, y);
        if (w.label(x, y, starRadius(w.style(), s.magnitude, limit), text, size, "star-name", false,
                    " data-hip=\"" + std::to_string(s.hip) + "\""))
            ++named;
    }
    w.svg() += "</g>\n";
}

const char* kindName(DeepSkyKind kind) {
    switch (kind) {
        case DeepSkyKind::Galaxy: return "galaxy";
        case DeepSkyKind::GalaxyCluster: return "galaxy-cluster";
        case DeepSkyKind::OpenCluster: return "open-cluster";
        case DeepSkyKind::GlobularCluster: return "globular-cluster";
        case DeepSkyKind::Nebula: return "nebula";
        case DeepSkyKind::PlanetaryNebula: return "planetary-nebula";
        case DeepSkyKind::Remnant: return "remnant";
        case DeepSkyKind::Asterism: return "asterism";
    }
    return "object";
}

// The usual symbols: a galaxy an ellipse, an open cluster a dashed circle, a
// globular cluster a circle with a cross, a nebula a square, a planetary
// nebula a circle with four rays.
std::string deepSkySymbol(const DeepSkyObject& o, double x, double y, double r) {
    const std::string cx = num(x), cy = num(y);
    switch (o.kind) {
        case DeepSkyKind::Galaxy:
        case DeepSkyKind::GalaxyCluster:
            return "<ellipse cx=\"" + cx + "\" cy=\"" + cy + "\" rx=\"" + num(r) + "\" ry=\"" + num(r * 0.5) + "\"/>";
        case DeepSkyKind::OpenCluster:
        case DeepSkyKind::Asterism:
            return "<circle class=\"dashed\" cx=\"" + cx + "\" cy=\"" + cy + "\" r=\"" + num(r) + "\"/>";
        case DeepSkyKind::GlobularCluster:
            return "<circle cx=\"" + cx + "\" cy=\"" + cy + "\" r=\"" + num(r) + "\"/><path d=\"M" + num(x - r) + " " + cy + " L" +
                   num(x + r) + " " + cy + " M" + cx + " " + num(y - r) + " L" + cx + " " + num(y + r) + "\"/>";
        case DeepSkyKind::Nebula:
        case DeepSkyKind::Remnant:
            return "<rect x=\"" + num(x - r) + "\" y=\"" + num(y - r) + "\" width=\"" + num(2 * r) + "\" height=\"" + num(2 * r) +
                   "\"" + (o.kind == DeepSkyKind::Remnant ? " class=\"dashed\"" : "") + "/>";
        case DeepSkyKind::PlanetaryNebula: {
            const double h = r * 0.6;
            return "<circle cx=\"" + cx + "\" cy=\"" + cy + "\" r=\"" + num(h) + "\"/><path d=\"M" + num(x - r) + " " + cy + " L" +
                   num(x - h) + " " + cy + " M" + num(x + h) + " " + cy + " L" + num(x + r) + " " + cy + " M" + cx + " " +
                   num(y - r) + " L" + cx + " " + num(y - h) + " M" + cx + " " + num(y + h) + " L" + cx + " " + num(y + r) + "\"/>";
        }
    }
    return {};
}

struct PlacedObject {
    const DeepSkyObject* object;
    double x, y, r;
};

std::vector<PlacedObject> drawDeepSky(ChartWriter& w, const SkyData& sky, double limit) {
    const Field& f = w.field();
    const double perArcmin = f.unitsPerDegree() / 60;
    std::vector<PlacedObject> placed;
    std::string& svg = w.svg();
    svg += "<g class=\"deep-sky\">\n";
    for (const auto& o : sky.deepSky) {
        if (o.magnitude > limit) break;  // brightest first
        double x = 0, y = 0;
        if (!f.toChart(o.ra, o.dec, x, y) || !f.inside(x, y)) continue;
        const double r = std::clamp(o.sizeArcmin * perArcmin / 2, 3.5 * w.style().starScale, 40.0);
        svg += "<g data-designation=\"" + xmlEscape(o.designation) + "\" data-kind=\"" + kindName(o.kind) + "\">" +
               deepSkySymbol(o, x, y, r) + "</g>\n";
        placed.push_back({&o, x, y, r});
    }
    svg += "</g>\n";
    return placed;
}

void drawDeepSkyNames(ChartWriter& w, const std::vector<PlacedObject>& objects) {
    const double size = w.style().font * 0.8;
    w.svg() += "<g class=\"deep-sky-names\">\n";
    // A wide field names only the Messier objects; the rest keep their symbols.
    const bool wide = w.field().widthDegrees() > 40;
    for (const auto& p : objects)
        if (!wide || p.object->designation.rfind("M", 0) == 0)
            w.label(p.x, p.y, std::min(p.r, 8.0), p.object->designation, size, "dso-name", false,
                " data-designation=\"" + xmlEscape(p.object->designation) + "\"");
    w.svg() += "</g>\n";
}

const char* bodyColour(const BodyTrack& body, std::size_t index, std::vector<std::int16_t>& codesUsed) {
    for (const auto& entry : BODY_COLOURS)
        if (entry.code == body.objectCode &&
            std::find(codesUsed.begin(), codesUsed.end(), body.objectCode) == codesUsed.end()) {
            codesUsed.push_back(body.objectCode);
            return entry.colour;
        }
    return PALETTE[index % PALETTE.size()];
}

// Labels stay off a track's line as well as its ticks: small boxes every few units along it.
void keepLineClear(ChartWriter& w, const std::vector<SkyVertex>& points) {
    const Field& f = w.field();
    constexpr double STEP = 4.0, HALF = 2.5;
    for (std::size_t i = 1; i < points.size(); ++i) {
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        if (!f.toChart(points[i - 1].ra, points[i - 1].dec, x0, y0) || !f.toChart(points[i].ra, points[i].dec, x1, y1)) continue;
        const double length = std::hypot(x1 - x0, y1 - y0);
        if (length > std::max(f.width, f.height) / 2) continue;  // cut at a band's edge
        if (std::max(x0, x1) < f.left || std::min(x0, x1) > f.left + f.width || std::max(y0, y1) < f.top ||
            std::min(y0, y1) > f.top + f.height)
            continue;
        const int n = std::max(1, static_cast<int>(length / STEP));
        for (int k = 0; k <= n; ++k) {
            const double x = x0 + (x1 - x0) * k / n, y = y0 + (y1 - y0) * k / n;
            w.labels().addObstacle({x - HALF, y - HALF, x + HALF, y + HALF});
        }
    }
}

// Each body's path, a tick across it at every record (carrying the record's
// number and date), then its name, the --on marks and the dates, in that
// order of importance for the room left.
void drawTracks(ChartWriter& w, const StrContents& contents, const std::vector<Track>& tracks, const ChartRequest& request,
                ChartDrawing& drawing) {
    const Field& f = w.field();
    std::string& svg = w.svg();
    const double tick = 4.0 * w.style().starScale;
    std::vector<std::vector<std::pair<double, double>>> chart(tracks.size());
    svg += "<g class=\"tracks\" clip-path=\"url(#plot)\">\n";
    for (std::size_t t = 0; t < tracks.size(); ++t) {
        const Track& track = tracks[t];
        std::string d;
        w.skyPath(track.points, d);
        svg += "<g class=\"body\" data-name=\"" + xmlEscape(cp437Text(track.body->name)) + "\" data-code=\"" +
               std::to_string(track.body->objectCode) + "\" stroke=\"" + track.colour + "\">\n";
        svg += "<path class=\"track\" d=\"" + d + "\"/>\n";
        keepLineClear(w, track.points);
        for (std::size_t i = 0; i < track.points.size(); ++i) {
            double x = 0, y = 0;
            if (!f.toChart(track.points[i].ra, track.points[i].dec, x, y)) {
                chart[t].push_back({NAN, NAN});
                continue;
            }
            chart[t].push_back({x, y});
            // Across the direction of motion, from the neighbours.
            const std::size_t a = i > 0 ? i - 1 : i, b = i + 1 < track.points.size() ? i + 1 : i;
            double ax, ay, bx, by;
            double dx = 1, dy = 0;
            if (a != b && f.toChart(track.points[a].ra, track.points[a].dec, ax, ay) &&
                f.toChart(track.points[b].ra, track.points[b].dec, bx, by) && std::hypot(bx - ax, by - ay) > 1e-9 &&
                std::hypot(bx - ax, by - ay) < f.width / 2) {
                const double length = std::hypot(bx - ax, by - ay);
                dx = -(by - ay) / length;
                dy = (bx - ax) / length;
            }
            const std::size_t record = track.body->records[i];
            const LabelParts parts = splitLabel(contents.records[record].label);
            svg += "<line class=\"tick\" data-record=\"" + std::to_string(record + 1) + "\" data-date=\"" +
                   xmlEscape(dateText(parts, true)) + "\" x1=\"" + num(x - dx * tick) + "\" y1=\"" + num(y - dy * tick) +
                   "\" x2=\"" + num(x + dx * tick) + "\" y2=\"" + num(y + dy * tick) + "\"/>\n";
            w.labels().addObstacle({x - tick, y - tick, x + tick, y + tick});
        }
        svg += "</g>\n";
    }
    svg += "</g>\n";

    const double nameSize = w.style().font * 1.1, dateSize = w.style().font * 0.82;
    svg += "<g class=\"track-labels\">\n";
    // The --on marks first: they are what the observer came for.
    if (request.onJulianDay) {
        std::vector<std::string> missing;
        for (const Track& track : tracks) {
            double ra = 0, dec = 0, x = 0, y = 0;
            if (!positionOn(contents, *track.body, *request.onJulianDay, ra, dec) || !f.toChart(ra, dec, x, y) ||
                !f.inside(x, y)) {
                missing.push_back(cp437Text(track.body->name));
                continue;
            }
            const double r = 6.5 * w.style().starScale;
            svg += "<g class=\"on-mark\" data-name=\"" + xmlEscape(cp437Text(track.body->name)) + "\" data-date=\"" +
                   xmlEscape(request.onText) + "\" data-ra=\"" + std::to_string(ra) + "\" data-dec=\"" + std::to_string(dec) +
                   "\" stroke=\"" + track.colour + "\"><circle cx=\"" + num(x) + "\" cy=\"" + num(y) + "\" r=\"" + num(r) +
                   "\"/><path d=\"M" + num(x - 2 * r) + " " + num(y) + " L" + num(x - r) + " " + num(y) + " M" + num(x + r) +
                   " " + num(y) + " L" + num(x + 2 * r) + " " + num(y) + "\"/></g>\n";
            w.labels().addObstacle({x - 2 * r, y - r, x + 2 * r, y + r});
            w.label(x, y, 2 * r, cp437Text(track.body->name) + " " + request.onText, nameSize, "on-label", true,
                    " style=\"fill:" + std::string(track.colour) + "\"", 4);
        }
        for (const auto& name : missing)
            drawing.notes.push_back(name + " is not on the chart on " + request.onText + " (outside its dates or the field)");
    }
    // Each body's name beside its first record on the chart, else further along.
    for (std::size_t t = 0; t < tracks.size(); ++t) {
        const std::string name = cp437Text(tracks[t].body->name);
        for (const auto& [x, y] : chart[t])
            if (std::isfinite(x) && f.inside(x, y) &&
                w.label(x, y, tick + 2, name, nameSize, "body-name", true, " style=\"fill:" + std::string(tracks[t].colour) + "\"", 2))
                break;
    }
    // Dates: the first and last record, then halving strides, so whatever fits is spread evenly.
    for (std::size_t t = 0; t < tracks.size(); ++t) {
        const auto& body = *tracks[t].body;
        const std::size_t n = body.records.size();
        std::vector<std::size_t> order;
        if (request.datesEvery > 0) {
            for (std::size_t i = 0; i < n; i += request.datesEvery) order.push_back(i);
        } else {
            std::vector<bool> queued(n, false);
            const auto queue = [&](std::size_t i) {
                if (i < n && !queued[i]) queued[i] = true, order.push_back(i);
            };
            queue(0);
            queue(n - 1);
            std::size_t stride = 1;
            while (stride * 2 < n) stride *= 2;
            for (; stride >= 1; stride /= 2)
                for (std::size_t i = 0; i < n; i += stride) queue(i);
        }
        std::vector<std::pair<std::size_t, LabelBox>> placed;
        for (const std::size_t i : order) {
            const auto [x, y] = chart[t][i];
            if (!std::isfinite(x) || !f.inside(x, y)) continue;
            const LabelParts parts = splitLabel(contents.records[body.records[i]].label);
            const std::string text = dateText(parts, true);
            if (text.empty()) continue;
            LabelBox box;
            if (w.labels().place(x, y, tick + 1, w.textWidth(text, dateSize), dateSize * 1.25, box)) placed.push_back({i, box});
        }
        std::sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        // The year on the first date and wherever it changes; the box was made for the longer text.
        int shownYear = -1;
        for (const auto& [i, box] : placed) {
            const LabelParts parts = splitLabel(contents.records[body.records[i]].label);
            const bool withYear = parts.year != shownYear;
            shownYear = parts.year;
            w.text(box, "date", dateText(parts, withYear),
                   " data-record=\"" + std::to_string(body.records[i] + 1) + "\" style=\"fill:" + tracks[t].colour + "\"");
        }
    }
    svg += "</g>\n";
}

std::string niceAngle(double degrees) {
    char text[32];
    if (degrees >= 1)
        std::snprintf(text, sizeof text, "%g\xC2\xB0", degrees);
    else
        std::snprintf(text, sizeof text, "%g\xE2\x80\xB2", std::round(degrees * 60));
    return text;
}

void drawScaleBar(std::string& svg, const Field& f, double x, double y, double font) {
    static constexpr std::array<double, 15> LENGTHS = {1.0 / 60, 2.0 / 60, 5.0 / 60, 10.0 / 60, 0.25, 0.5, 1, 2, 5, 10, 15, 20, 30, 45, 60};
    const double perDegree = f.unitsPerDegree();
    double length = LENGTHS[0];
    for (const double l : LENGTHS)
        if (l * perDegree <= f.width / 5) length = l;
    const double w = length * perDegree;
    svg += "<g class=\"scale-bar\" data-degrees=\"" + std::to_string(length) + "\" data-length=\"" + std::to_string(w) + "\">";
    svg += "<path d=\"M" + num(x) + " " + num(y - 4) + " L" + num(x) + " " + num(y) + " L" + num(x + w) + " " + num(y) + " L" +
           num(x + w) + " " + num(y - 4) + "\"/>";
    svg += "<text x=\"" + num(x + w + 6) + "\" y=\"" + num(y + font * 0.3) + "\">" + niceAngle(length) +
           (f.mercator() ? " (at the middle declination)" : "") + "</text></g>\n";
}

void drawMagnitudeKey(std::string& svg, const Style& style, double right, double y, double limit) {
    std::string key;
    double x = right;
    for (double m = std::floor(limit); m >= std::min(0.0, limit - 6) && m >= limit - 12; m -= (limit > 8 ? 2 : 1)) {
        const double r = starRadius(style, m, limit);
        std::string label = num(m);
        x -= static_cast<double>(label.size()) * style.font * 0.8 * CHARACTER_EM + 2 * r + 12;
        key += "<circle cx=\"" + num(x + r) + "\" cy=\"" + num(y - style.font * 0.3) + "\" r=\"" + num(r) + "\"/>";
        key += "<text x=\"" + num(x + 2 * r + 3) + "\" y=\"" + num(y) + "\">" + label + "</text>";
    }
    svg += "<g class=\"magnitude-key\">" + key + "<text x=\"" + num(x - 4) + "\" y=\"" + num(y) +
           "\" text-anchor=\"end\">magnitude</text></g>\n";
}

std::string styleSheet(bool night, const Style& s) {
    const std::string ink = night ? "#e8e8f0" : "#000000", paper = night ? "#0a0e1a" : "#ffffff";
    const std::string faint = night ? "#55607a" : "#b8b8b8", grid = night ? "#34405a" : "#c8c8c8";
    const std::string figure = night ? "#4f7fb0" : "#6a8fb8", text = night ? "#c8cce0" : "#202020";
    const auto px = [&](double factor) { return num(s.font * factor) + "px"; };
    return "<style>\n"
           "text { font-family: 'DejaVu Sans', sans-serif; fill: " + text + "; }\n"
           ".paper { fill: " + paper + "; }\n"
           ".frame { fill: none; stroke: " + text + "; stroke-width: 1; }\n"
           ".grid path { fill: none; stroke: " + grid + "; stroke-width: 0.6; }\n"
           ".grid path.equator { stroke-width: 1.1; }\n"
           ".axis { font-size: " + px(0.9) + "; }\n"
           ".ecliptic { fill: none; stroke: #c89000; stroke-width: 0.9; stroke-dasharray: 6 4; }\n"
           ".boundaries path { fill: none; stroke: " + faint + "; stroke-width: 0.7; stroke-dasharray: 2 3; }\n"
           ".figures path { fill: none; stroke: " + figure + "; stroke-width: 0.9; stroke-opacity: 0.8; }\n"
           ".constellation { font-size: " + px(1.05) + "; fill: " + figure + "; }\n"
           ".stars circle { fill: " + ink + "; stroke: " + paper + "; stroke-width: 0.5; }\n"
           ".star-name { font-size: " + px(0.85) + "; font-style: italic; }\n"
           ".deep-sky * { fill: none; stroke: " + (night ? "#d06060" : "#b02020") + "; stroke-width: 0.9; }\n"
           ".deep-sky .dashed { stroke-dasharray: 2 1.5; }\n"
           ".dso-name { font-size: " + px(0.8) + "; fill: " + (night ? "#d06060" : "#b02020") + "; }\n"
           ".track { fill: none; stroke-width: 1.6; stroke-linejoin: round; }\n"
           ".tick { stroke-width: 1.2; }\n"
           ".body-name { font-size: " + px(1.1) + "; font-weight: bold; }\n"
           ".on-mark { fill: none; stroke-width: 1.8; }\n"
           ".on-label { font-size: " + px(1.1) + "; font-weight: bold; }\n"
           ".date { font-size: " + px(0.82) + "; }\n"
           ".title { font-size: " + px(1.45) + "; font-weight: bold; }\n"
           ".subtitle, .credit, .scale-bar text, .magnitude-key text { font-size: " + px(0.85) + "; }\n"
           ".credit { fill: " + (night ? "#8088a0" : "#606060") + "; }\n"
           ".scale-bar path { fill: none; stroke: " + text + "; stroke-width: 1.2; }\n"
           ".magnitude-key circle { fill: " + ink + "; }\n"
           ".compass path { fill: none; stroke: " + text + "; stroke-width: 1; }\n"
           ".compass text { font-size: " + px(0.85) + "; font-weight: bold; }\n"
           "</style>\n";
}

std::string fieldText(const Field& f) {
    char text[96];
    const double w = f.widthDegrees(), h = f.heightDegrees();
    std::snprintf(text, sizeof text, w >= 10 ? "%.0f\xC2\xB0 \xC3\x97 %.0f\xC2\xB0" : "%.1f\xC2\xB0 \xC3\x97 %.1f\xC2\xB0", w, h);
    return text;
}

}  // namespace

std::string unchartableRecord(const StrContents& contents) {
    for (std::size_t i = 0; i < contents.records.size(); ++i) {
        const StrRecord& record = contents.records[i];
        const double ra = rightAscensionHours(record);
        const double dec = declinationDegrees(record);
        const char* fault = nullptr;
        if (!std::isfinite(ra) || ra < 0.0 || ra > 24.0)
            fault = "right ascension is not between 0h and 24h";
        else if (!std::isfinite(dec) || std::fabs(dec) > 90.0)
            fault = "declination is not between -90 and +90 degrees";
        if (fault != nullptr)
            return "record " + std::to_string(i + 1) + " at offset " + std::to_string(record.offset) + ": " + fault;
    }
    return {};
}

ChartDrawing renderStarChart(const StrContents& contents, const ChartRequest& request, const SkyData* sky) {
    ChartDrawing drawing;
    const std::vector<BodyTrack> bodies = groupIntoBodies(contents);
    std::vector<Track> tracks;
    std::vector<std::int16_t> codesUsed;
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        const char* colour = bodyColour(bodies[i], i, codesUsed);
        if (!request.bodyName.empty() && !sameName(cp437Text(bodies[i].name), request.bodyName)) continue;
        Track track{&bodies[i], {}, colour};
        for (const std::size_t r : bodies[i].records) {
            double ra = std::fmod(rightAscensionHours(contents.records[r]) * 15, 360.0);
            if (ra < 0) ra += 360;
            track.points.push_back({ra, declinationDegrees(contents.records[r])});
        }
        tracks.push_back(std::move(track));
    }

    // What the field is fitted to, and about which centre.
    std::vector<SkyVertex> fitPoints;
    std::optional<SkyVertex> centre = request.centre;
    for (const Track& t : tracks)
        if (request.centreBody.empty() || sameName(cp437Text(t.body->name), request.centreBody)) {
            fitPoints.insert(fitPoints.end(), t.points.begin(), t.points.end());
            if (!request.centreBody.empty() && request.centreJulianDay) {
                SkyVertex at;
                if (positionOn(contents, *t.body, *request.centreJulianDay, at.ra, at.dec))
                    centre = at;
                else
                    drawing.notes.push_back(cp437Text(t.body->name) + " has no position on the --centre date; centred on its track");
            }
        }

    const bool page = request.pageWidth > 0 && request.pageHeight > 0;
    const Style style{page ? 7.5 : 11.0, page ? 0.75 : 1.0};
    const double titleHeight = style.font * 4.4, footHeight = style.font * 4.2;
    const double sideRoom = style.font * 4.6;
    const double width = page ? request.pageWidth : FREE_WIDTH;
    PlotSpace space{};
    space.left = (page ? PAGE_MARGIN : 0) + sideRoom;
    space.top = (page ? PAGE_MARGIN : 10) + titleHeight;
    space.width = page ? width - 2 * (PAGE_MARGIN + sideRoom) : FREE_PLOT_WIDTH;
    if (!page) space.left = (width - space.width) / 2;
    space.height = page ? request.pageHeight - 2 * PAGE_MARGIN - titleHeight - footHeight : 0;
    space.minAspect = 0.55;
    space.maxAspect = 1.0;
    const Field field = fitField(request, fitPoints, centre, space);
    const double height = page ? request.pageHeight : field.top + field.height + footHeight + 10;
    const double limit = request.magLimit ? *request.magLimit : defaultMagnitudeLimit(field);

    std::string svg;
    svg += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" ";
    const std::string unit = page ? "pt" : "";
    svg += "width=\"" + num(width) + unit + "\" height=\"" + num(height) + unit + "\" viewBox=\"0 0 " + num(width) + " " +
           num(height) + "\">\n";
    svg += styleSheet(request.night, style);
    svg += "<rect class=\"paper\" width=\"" + num(width) + "\" height=\"" + num(height) + "\"/>\n";
    svg += "<defs><clipPath id=\"plot\"><rect x=\"" + num(field.left) + "\" y=\"" + num(field.top) + "\" width=\"" +
           num(field.width) + "\" height=\"" + num(field.height) + "\"/></clipPath></defs>\n";

    ChartWriter writer(field, style, svg);
    const VisibleSky visible = visibleSky(field);
    drawGrid(writer, visible);
    drawEcliptic(writer);
    std::vector<CatalogueStar> drawn;
    std::vector<PlacedObject> objects;
    if (sky != nullptr) {
        drawConstellations(writer, *sky, visible);
        objects = drawDeepSky(writer, *sky, limit);
        drawn = drawStars(writer, *sky, limit);
    }
    // The compass in the top left corner, kept clear of labels.
    {
        const double x = field.left + style.font * 3.2, y = field.top + style.font * 1.0, l = style.font * 2.2;
        svg += "<g class=\"compass\"><path d=\"M" + num(x) + " " + num(y + l) + " L" + num(x) + " " + num(y) + " M" + num(x) +
               " " + num(y + l) + " L" + num(x - l) + " " + num(y + l) + "\"/><text x=\"" + num(x - style.font * 0.35) +
               "\" y=\"" + num(y - 2) + "\">N</text><text x=\"" + num(x - l - style.font * 1.0) + "\" y=\"" +
               num(y + l + style.font * 0.35) + "\">E</text></g>\n";
        writer.labels().addObstacle({x - l - style.font * 1.2, y - style.font * 1.2, x + style.font, y + l + style.font * 0.8});
    }
    drawTracks(writer, contents, tracks, request, drawing);
    if (sky != nullptr) {
        drawStarNames(writer, *sky, drawn, limit);
        drawDeepSkyNames(writer, objects);
        drawConstellationNames(writer, *sky);
    }
    svg += "<rect class=\"frame\" x=\"" + num(field.left) + "\" y=\"" + num(field.top) + "\" width=\"" + num(field.width) +
           "\" height=\"" + num(field.height) + "\" data-projection=\"" + (field.mercator() ? "mercator" : "stereographic") +
           "\" data-centre-ra=\"" + std::to_string(field.projection.centreRa) + "\" data-centre-dec=\"" +
           std::to_string(field.projection.centreDec) + "\" data-scale=\"" + std::to_string(field.scale) +
           "\" data-plane-centre=\"" + std::to_string(field.cx) + " " + std::to_string(field.cy) + "\" data-mag-limit=\"" +
           num(limit) + "\"/>\n";

    // Title block: the bodies, their dates, the field and the catalogue's credit.
    std::string names, firstDate, lastDate;
    double firstJd = INFINITY, lastJd = -INFINITY;
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        if (i < 4) names += (i ? ", " : "") + cp437Text(tracks[i].body->name);
        for (const std::size_t r : tracks[i].body->records) {
            const double jd = recordJulianDay(contents.records[r]);
            const std::string date = dateText(splitLabel(contents.records[r].label), true);
            if (jd < firstJd) firstJd = jd, firstDate = date;
            if (jd > lastJd) lastJd = jd, lastDate = date;
        }
    }
    if (tracks.size() > 4) names += " and " + std::to_string(tracks.size() - 4) + " more";
    if (tracks.empty()) names = "no positions";
    const double titleTop = (page ? PAGE_MARGIN : 10) + style.font * 1.5;
    svg += "<text class=\"title\" x=\"" + num(field.left) + "\" y=\"" + num(titleTop) + "\">" + xmlEscape(names) + "</text>\n";
    std::string subtitle = firstDate.empty() ? std::string() : firstDate + " \xE2\x80\x93 " + lastDate + "  \xC2\xB7  ";
    const double centreRaHours = field.projection.centreRa / 15;
    char centreText[64];
    std::snprintf(centreText, sizeof centreText, "%dh%02dm", static_cast<int>(centreRaHours),
                  static_cast<int>(std::fmod(centreRaHours * 60, 60)));
    subtitle += "field " + fieldText(field) + "  \xC2\xB7  stars to magnitude " + num(limit) + "  \xC2\xB7  " +
                (field.mercator() ? std::string("Mercator band (conformal)")
                                  : "stereographic, centre " + std::string(centreText) + " " + decText(std::round(field.projection.centreDec * 60) / 60)) +
                "  \xC2\xB7  J2000.0  \xC2\xB7  " + asciiOnly(request.title);
    svg += "<text class=\"subtitle\" x=\"" + num(field.left) + "\" y=\"" + num(titleTop + style.font * 1.6) + "\">" +
           xmlEscape(subtitle) + "</text>\n";

    const double footY = field.top + field.height + style.font * 2.6;
    drawScaleBar(svg, field, field.left, footY, style.font);
    if (sky != nullptr) drawMagnitudeKey(svg, writer.style(), field.left + field.width, footY, limit);
    const std::string credit =
        sky != nullptr ? "Stars: Hipparcos catalogue (ESA 1997). Star names, constellations and deep-sky objects: "
                         "d3-celestial \xC2\xA9 2015 Olaf Frohn, BSD-3-Clause licence."
                       : "No sky files were found: the tracks are drawn without stars.";
    svg += "<text class=\"credit\" x=\"" + num(field.left) + "\" y=\"" + num(footY + style.font * 1.5) + "\">" +
           xmlEscape(credit) + "</text>\n";
    svg += "</svg>\n";
    drawing.svg = std::move(svg);
    return drawing;
}

}  // namespace strtools
