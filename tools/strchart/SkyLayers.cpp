#include "tools/strchart/SkyLayers.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include "astro/Constants.h"
#include "astro/Elementary.h"

namespace strtools::chart {

namespace {

constexpr std::size_t MOST_STAR_NAMES = 80;

template <std::size_t N>
double chooseStep(const std::array<double, N>& steps, double span, double most) {
    for (const double step : steps)
        if (span / step <= most) return step;
    return steps.back();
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
                                          : hypotenuse(dRa * cosine(a.dec * DEGREE_TO_RAD), b.dec - a.dec);
        const int n = std::max(1, static_cast<int>(std::ceil(length / step)));
        const Unit u = unitOf(a.ra, a.dec), v = unitOf(b.ra, b.dec);
        for (int k = 1; k <= n; ++k) {
            const double t = static_cast<double>(k) / n;
            if (greatCircle) {
                const Unit m{u.x + (v.x - u.x) * t, u.y + (v.y - u.y) * t, u.z + (v.z - u.z) * t};
                double ra = arctangent2(m.y, m.x) * DEGREES_PER_RADIAN;
                if (ra < 0) ra += 360;
                out.push_back({ra, arctangent2(m.z, hypotenuse(m.x, m.y)) * DEGREES_PER_RADIAN});
            } else {
                out.push_back({a.ra + dRa * t, a.dec + (b.dec - a.dec) * t});
            }
        }
    }
    return out;
}

bool isGreek(const std::string& utf8) {
    const auto c = static_cast<unsigned char>(utf8.empty() ? 0 : utf8[0]);
    return c == 0xCE || c == 0xCF;  // the Greek block of UTF-8
}

const char* kindName(DeepSkyKind kind) {
    switch (kind) {
        case DeepSkyKind::Galaxy:
            return "galaxy";
        case DeepSkyKind::GalaxyCluster:
            return "galaxy-cluster";
        case DeepSkyKind::OpenCluster:
            return "open-cluster";
        case DeepSkyKind::GlobularCluster:
            return "globular-cluster";
        case DeepSkyKind::Nebula:
            return "nebula";
        case DeepSkyKind::PlanetaryNebula:
            return "planetary-nebula";
        case DeepSkyKind::Remnant:
            return "remnant";
        case DeepSkyKind::Asterism:
            return "asterism";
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
            return "<circle cx=\"" + cx + "\" cy=\"" + cy + "\" r=\"" + num(r) + "\"/><path d=\"M" + num(x - r) + " " +
                   cy + " L" + num(x + r) + " " + cy + " M" + cx + " " + num(y - r) + " L" + cx + " " + num(y + r) +
                   "\"/>";
        case DeepSkyKind::Nebula:
        case DeepSkyKind::Remnant:
            return "<rect x=\"" + num(x - r) + "\" y=\"" + num(y - r) + "\" width=\"" + num(2 * r) + "\" height=\"" +
                   num(2 * r) + "\"" + (o.kind == DeepSkyKind::Remnant ? " class=\"dashed\"" : "") + "/>";
        case DeepSkyKind::PlanetaryNebula: {
            const double h = r * 0.6;
            return "<circle cx=\"" + cx + "\" cy=\"" + cy + "\" r=\"" + num(h) + "\"/><path d=\"M" + num(x - r) + " " +
                   cy + " L" + num(x - h) + " " + cy + " M" + num(x + h) + " " + cy + " L" + num(x + r) + " " + cy +
                   " M" + cx + " " + num(y - r) + " L" + cx + " " + num(y - h) + " M" + cx + " " + num(y + h) + " L" +
                   cx + " " + num(y + r) + "\"/>";
        }
    }
    return {};
}

}  // namespace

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
                if (!f.toChart(points[i - 1].ra, points[i - 1].dec, x0, y0) ||
                    !f.toChart(points[i].ra, points[i].dec, x1, y1))
                    continue;
                if (meridian) {
                    const double at = edge == 0 ? bottom : f.top;
                    if ((y0 - at) * (y1 - at) > 0 || y0 == y1) continue;
                    const double x = x0 + (x1 - x0) * (at - y0) / (y1 - y0);
                    if (x < f.left || x > right) continue;
                    texts += "<text class=\"axis\" x=\"" + num(x) + "\" y=\"" +
                             num(edge == 0 ? bottom + size * 1.3 : f.top - size * 0.45) + "\" text-anchor=\"middle\">" +
                             label + "</text>\n";
                } else {
                    const double at = edge == 0 ? f.left : right;
                    if ((x0 - at) * (x1 - at) > 0 || x0 == x1) continue;
                    const double y = y0 + (y1 - y0) * (at - x0) / (x1 - x0);
                    if (y < f.top || y > bottom) continue;
                    texts += "<text class=\"axis\" x=\"" + num(edge == 0 ? f.left - 4 : right + 4) + "\" y=\"" +
                             num(y + size * 0.35) + "\" text-anchor=\"" + (edge == 0 ? "end" : "start") + "\">" +
                             label + "</text>\n";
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
        if (f.mercator()) {
            // A band's meridians are upright: each label goes under its own, however tall the band.
            double x = 0, y = 0;
            if (f.toChart(ra, 0, x, y) && x >= f.left - 0.5 && x <= right + 0.5)
                texts += "<text class=\"axis\" x=\"" + num(x) + "\" y=\"" + num(bottom + size * 1.3) +
                         "\" text-anchor=\"middle\">" + raText(ra, raStepMinutes) + "</text>\n";
        } else {
            edgeLabel(points, true, raText(ra, raStepMinutes));
        }
    }
    for (double dec = std::ceil(sky.decLo / decStep) * decStep; dec <= sky.decHi + 1e-9; dec += decStep) {
        if (std::fabs(dec) > 89.999) continue;
        std::vector<SkyVertex> points;
        for (int i = 0; i <= SAMPLES * 2; ++i)
            points.push_back({sky.raLo + (sky.raHi - sky.raLo) * i / (SAMPLES * 2), dec});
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
        double ra = arctangent2(sine(lambda) * cosine(J2000_OBLIQUITY), cosine(lambda)) * DEGREES_PER_RADIAN;
        if (ra < 0) ra += 360;
        points.push_back({ra, arcsine(sine(J2000_OBLIQUITY) * sine(lambda)) * DEGREES_PER_RADIAN});
    }
    std::string d;
    w.skyPath(points, d);
    w.svg() += "<path class=\"ecliptic\" clip-path=\"url(#plot)\" d=\"" + d + "\"/>\n";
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
        if (w.labels().take(box))
            w.text(box, "constellation", name, " data-constellation=\"" + xmlEscape(c.abbreviation) + "\"");
    }
}

std::vector<CatalogueStar> drawStars(ChartWriter& w, const StarSource& stars, double limit) {
    const Field& f = w.field();
    std::vector<CatalogueStar> candidates;
    if (f.mercator()) {
        const VisibleSky v = visibleSky(f);
        candidates = stars.starsInBand(v.decLo, v.decHi, limit);
    } else {
        const double corner = stereographicAngle(hypotenuse(f.width, f.height) / 2 / f.scale);
        candidates = stars.starsNear(f.projection.centreRa, f.projection.centreDec, corner + 0.01, limit);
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
        svg += "<circle";
        if (s->hip != 0) {
            svg += " data-hip=\"";
            char digits[16];
            svg.append(digits, std::to_chars(digits, digits + sizeof digits, s->hip).ptr);
            svg += '"';
        }
        svg += " cx=\"";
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

void drawStarNames(ChartWriter& w, const SkyData& sky, const std::vector<CatalogueStar>& drawn, double limit,
                   std::size_t most, std::vector<std::int32_t>& named) {
    const double size = w.style().font * 0.85;
    const bool narrow = w.field().widthDegrees() < 15;
    std::size_t tried = 0;
    w.svg() += "<g class=\"star-names\">\n";
    for (const auto& s : drawn) {
        if (named.size() >= MOST_STAR_NAMES || tried >= most || s.magnitude > limit - (narrow ? 1.5 : 2.5)) break;
        if (s.hip == 0 || std::find(named.begin(), named.end(), s.hip) != named.end()) continue;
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
        ++tried;
        double x = 0, y = 0;
        w.field().toChart(s.ra, s.dec, x, y);
        if (w.label(x, y, starRadius(w.style(), s.magnitude, limit), text, size, "star-name", false,
                    " data-hip=\"" + std::to_string(s.hip) + "\"", 2))
            named.push_back(s.hip);
    }
    w.svg() += "</g>\n";
}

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

void drawMagnitudeKey(std::string& svg, const Style& style, double right, double y, double limit) {
    std::string key;
    double x = right;
    for (double m = std::floor(limit); m >= std::min(0.0, limit - 6) && m >= limit - 12; m -= (limit > 8 ? 2 : 1)) {
        const double r = starRadius(style, m, limit);
        std::string label = num(m);
        x -= textWidth(label, style.font * 0.85, false) + 2 * r + 12;
        key += "<circle cx=\"" + num(x + r) + "\" cy=\"" + num(y - style.font * 0.3) + "\" r=\"" + num(r) + "\"/>";
        key += "<text x=\"" + num(x + 2 * r + 3) + "\" y=\"" + num(y) + "\">" + label + "</text>";
    }
    svg += "<g class=\"magnitude-key\">" + key + "<text x=\"" + num(x - 4) + "\" y=\"" + num(y) +
           "\" text-anchor=\"end\">magnitude</text></g>\n";
}

}  // namespace strtools::chart
