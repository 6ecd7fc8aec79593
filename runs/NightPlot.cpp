#include "runs/NightPlot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "astro/Constants.h"
#include "astro/Elementary.h"

namespace {

constexpr double CURVE_STEP = 10.0 / 1440.0;  // days between a curve's points
constexpr double SHADE_STEP = 2.0 / 1440.0;   // days between the Sun's altitudes shaded
constexpr double HALF_HOUR = 1.0 / 48.0;

constexpr double WIDTH = 1000, HEIGHT = 560;  // at least; wider for long names in the legend
constexpr double LEFT = 56, TOP = 46, PLOT_WIDTH = 740, PLOT_HEIGHT = 440;
constexpr double FONT = 13;

// Distinct on white and on the twilight's blues; the Moon is grey.
constexpr const char* COLOURS[] = {"#b2182b", "#1a7a1a", "#6a3d9a", "#d35400", "#00707a", "#8c510a",
                                   "#c51b7d", "#2b50a0", "#556b2f", "#7f0000", "#00441b", "#3f007d"};

std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    std::string s = text;
    // "12.50" as "12.5", "12.00" as "12": the SVG stays short.
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s == "-0" ? "0" : s;
}

std::string escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

// A rough width of a text in the plot's font, for keeping labels apart.
double textWidth(const std::string& utf8, double size) {
    double units = 0;
    for (unsigned char c : utf8)
        if ((c & 0xC0) != 0x80) units += 0.6;
    return units * size;
}

struct Axes {
    double first, last;
    double x(double ut) const { return LEFT + (ut - first) / (last - first) * PLOT_WIDTH; }
    double y(double altitude) const {
        const double degrees = std::clamp(altitude * DEGREES_PER_RADIAN, -5.0, 95.0);
        return TOP + PLOT_HEIGHT - degrees / 90.0 * PLOT_HEIGHT;
    }
};

// Which shade the Sun's geometric altitude (radians) gives.
int shadeOf(double altitude) {
    const double degrees = altitude * DEGREES_PER_RADIAN;
    if (degrees > -0.833) return 0;  // day
    if (degrees > -6) return 1;
    if (degrees > -12) return 2;
    if (degrees > -18) return 3;
    return 4;  // night
}
constexpr const char* SHADES[] = {"#f6f1de", "#e3eaf3", "#ccd8ea", "#b5c6df", "#9fb4d4"};
constexpr const char* SHADE_NAMES[] = {"day", "civil twilight", "nautical twilight", "astronomical twilight", "night"};

double altitudeOf(const NightMoment& moment, const RectCoord& v, bool refracted) {
    const double ra = arctangent2(v.y, v.x);
    const double dec = arctangent2(v.z, std::sqrt(v.x * v.x + v.y * v.y));
    return observedPlace(moment.frame, ra, dec, refracted).altitude;
}

std::string pathOf(const Axes& axes, const std::vector<double>& ut, const std::vector<double>& altitude) {
    std::string d;
    for (std::size_t i = 0; i < ut.size(); ++i) {
        d += i == 0 ? "M" : " L";
        d += number(axes.x(ut[i])) + " " + number(axes.y(altitude[i]));
    }
    return d;
}

struct Box {
    double left, top, right, bottom;
    bool overlaps(const Box& o) const { return left < o.right && o.left < right && top < o.bottom && o.top < bottom; }
};

}  // namespace

PlotSpan nightPlotSpan(const NightSky& sky) {
    const BodyDayEvents& sun = sky.events().bodies.front();
    if (sun.set && sun.rise && *sun.rise > *sun.set)
        return {std::max(sky.windowStart(), *sun.set - HALF_HOUR), std::min(sky.windowEnd(), *sun.rise + HALF_HOUR)};
    return {sky.windowStart(), sky.windowEnd()};
}

std::vector<NightPlotCurve> nightPlotCurves(const NightSky& sky, const std::vector<TonightRow>& rows) {
    const PlotSpan span = nightPlotSpan(sky);
    std::vector<double> ut;
    for (double t = span.first; t < span.last; t += CURVE_STEP) ut.push_back(t);
    ut.push_back(span.last);
    const std::vector<NightMoment> moments = momentsTonight(sky, ut);
    std::vector<NightPlotCurve> curves;
    for (std::size_t r = 0; r < rows.size() && r < NIGHT_PLOT_MOST_CURVES; ++r) {
        const TonightRow& row = rows[r];
        NightPlotCurve curve;
        curve.name = row.body.body.name;
        curve.ut = ut;
        curve.altitude = altitudesTonight(sky, row.body.body, moments);
        curve.bestUt = row.body.best.ut;
        curve.bestAltitude = row.body.best.altitude;
        // The best moment as a point of its own, in time order.
        const auto at = std::lower_bound(curve.ut.begin(), curve.ut.end(), curve.bestUt);
        const std::ptrdiff_t i = at - curve.ut.begin();
        if (at == curve.ut.end() || *at != curve.bestUt) {
            curve.ut.insert(at, curve.bestUt);
            curve.altitude.insert(curve.altitude.begin() + i, curve.bestAltitude);
        } else {
            curve.altitude[static_cast<std::size_t>(i)] = curve.bestAltitude;
        }
        curves.push_back(std::move(curve));
    }
    return curves;
}

std::string nightPlotSvg(const NightSky& sky, const NightPlotRequest& request) {
    const PlotSpan span = nightPlotSpan(sky);
    const Axes axes{span.first, span.last};
    const auto offset = [&](double ut) { return request.offsetSeconds ? request.offsetSeconds(ut) : 0L; };
    double width = WIDTH;
    for (const NightPlotCurve& curve : request.curves)
        width = std::max(width, LEFT + PLOT_WIDTH + 16 + 24 + textWidth(curve.name, 11) + 12);
    std::string svg;
    svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + number(width) + "\" height=\"" + number(HEIGHT) +
           "\" viewBox=\"0 0 " + number(width) + " " + number(HEIGHT) +
           "\" font-family=\"DejaVu Sans, sans-serif\" font-size=\"" + number(FONT) + "\">\n";
    svg += "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
    svg += "<text x=\"" + number(LEFT) + "\" y=\"26\" font-size=\"16\" font-weight=\"bold\">" +
           escaped(request.title) + "</text>\n";
    svg += "<defs><clipPath id=\"plot\"><rect x=\"" + number(LEFT) + "\" y=\"" + number(TOP) + "\" width=\"" +
           number(PLOT_WIDTH) + "\" height=\"" + number(PLOT_HEIGHT) + "\"/></clipPath></defs>\n";

    // The Sun's altitude, in bands of one shade.
    svg += "<g class=\"twilight\">\n";
    int shade = -1;
    double bandStart = span.first;
    const auto closeBand = [&](double end) {
        if (shade < 0) return;
        svg += "<rect class=\"" + std::string(SHADE_NAMES[shade]) + "\" x=\"" + number(axes.x(bandStart)) +
               "\" y=\"" + number(TOP) + "\" width=\"" + number(axes.x(end) - axes.x(bandStart)) + "\" height=\"" +
               number(PLOT_HEIGHT) + "\" fill=\"" + SHADES[shade] + "\"/>\n";
    };
    for (double t = span.first; t <= span.last + 1e-9; t += SHADE_STEP) {
        const double middle = std::min(t + SHADE_STEP / 2, span.last);
        const NightMoment moment = sky.at(middle);
        const int here = shadeOf(altitudeOf(moment, moment.sun, false));
        if (here != shade) {
            closeBand(t);
            shade = here;
            bandStart = t;
        }
    }
    closeBand(span.last);
    svg += "</g>\n";

    // The grid: altitudes every 10°, hours of the zone.
    svg += "<g class=\"grid\" stroke=\"#ffffff\" stroke-opacity=\"0.7\" stroke-width=\"0.8\">\n";
    for (int degrees = 0; degrees <= 90; degrees += 10) {
        const double y = axes.y(degrees * DEGREE_TO_RAD);
        svg += "<line x1=\"" + number(LEFT) + "\" y1=\"" + number(y) + "\" x2=\"" + number(LEFT + PLOT_WIDTH) +
               "\" y2=\"" + number(y) + "\"/>\n";
    }
    std::string hourLabels;
    // Whole hours of the zone's time; a Julian Date's hours count from noon.
    const double firstHour = std::ceil((span.first + offset(span.first) / 86400.0) * 24 - 1e-6);
    for (double hour = firstHour;; hour += 1) {
        const double local = hour / 24;
        const double ut = local - offset(local - offset(span.first) / 86400.0) / 86400.0;
        if (ut > span.last + 1e-9) break;
        if (ut < span.first - 1e-9) continue;
        const double x = axes.x(ut);
        svg += "<line x1=\"" + number(x) + "\" y1=\"" + number(TOP) + "\" x2=\"" + number(x) + "\" y2=\"" +
               number(TOP + PLOT_HEIGHT) + "\"/>\n";
        char text[8];
        std::snprintf(text, sizeof text, "%02d", static_cast<int>(std::fmod(hour + 12, 24.0)));
        hourLabels += "<text x=\"" + number(x) + "\" y=\"" + number(TOP + PLOT_HEIGHT + 18) +
                      "\" text-anchor=\"middle\">" + text + "</text>\n";
    }
    svg += "</g>\n";
    svg += "<g class=\"axes\" fill=\"#202020\">\n" + hourLabels;
    for (int degrees = 0; degrees <= 90; degrees += 10) {
        svg += "<text x=\"" + number(LEFT - 6) + "\" y=\"" + number(axes.y(degrees * DEGREE_TO_RAD) + 4) +
               "\" text-anchor=\"end\">" + std::to_string(degrees) + "°</text>\n";
    }
    svg += "<text x=\"" + number(LEFT + PLOT_WIDTH / 2) + "\" y=\"" + number(TOP + PLOT_HEIGHT + 38) +
           "\" text-anchor=\"middle\">" + escaped(request.zoneName == "UT" ? "UT" : "Local time, " + request.zoneName) +
           "</text>\n";
    svg += "<text transform=\"translate(16 " + number(TOP + PLOT_HEIGHT / 2) +
           ") rotate(-90)\" text-anchor=\"middle\">Altitude</text>\n";
    svg += "</g>\n";

    // The frame, with where it stands in time and altitude.
    char firstUt[32], lastUt[32];
    std::snprintf(firstUt, sizeof firstUt, "%.9f", span.first);
    std::snprintf(lastUt, sizeof lastUt, "%.9f", span.last);
    svg += "<rect class=\"frame\" x=\"" + number(LEFT) + "\" y=\"" + number(TOP) + "\" width=\"" + number(PLOT_WIDTH) +
           "\" height=\"" + number(PLOT_HEIGHT) + "\" fill=\"none\" stroke=\"#202020\" data-first-ut=\"" + firstUt +
           "\" data-last-ut=\"" + lastUt + "\" data-altitude-top=\"90\" data-altitude-bottom=\"0\"/>\n";

    // The least altitude.
    const double limitY = axes.y(request.minAltitude);
    svg += "<line class=\"min-altitude\" x1=\"" + number(LEFT) + "\" y1=\"" + number(limitY) + "\" x2=\"" +
           number(LEFT + PLOT_WIDTH) + "\" y2=\"" + number(limitY) +
           "\" stroke=\"#d7301f\" stroke-width=\"1.5\" stroke-dasharray=\"8 4\"/>\n";
    char limitText[32];
    std::snprintf(limitText, sizeof limitText, "%.0f°", request.minAltitude * DEGREES_PER_RADIAN);
    svg += "<text x=\"" + number(LEFT + 4) + "\" y=\"" + number(limitY - 4) + "\" fill=\"#d7301f\">" + limitText +
           "</text>\n";

    // The Moon.
    std::vector<double> moonUt, moonAltitude;
    for (double t = span.first; t < span.last; t += CURVE_STEP) moonUt.push_back(t);
    moonUt.push_back(span.last);
    for (double t : moonUt) {
        const NightMoment moment = sky.at(t);
        moonAltitude.push_back(altitudeOf(moment, moment.moon, true));
    }
    svg += "<path class=\"moon\" clip-path=\"url(#plot)\" d=\"" + pathOf(axes, moonUt, moonAltitude) +
           "\" fill=\"none\" stroke=\"#606060\" stroke-width=\"1.5\" stroke-dasharray=\"3 3\"/>\n";

    // The curves and their names.
    std::vector<Box> taken;
    std::string labels;
    for (std::size_t c = 0; c < request.curves.size(); ++c) {
        const NightPlotCurve& curve = request.curves[c];
        const char* colour = COLOURS[c % std::size(COLOURS)];
        svg += "<path class=\"body\" data-name=\"" + escaped(curve.name) + "\" clip-path=\"url(#plot)\" d=\"" +
               pathOf(axes, curve.ut, curve.altitude) + "\" fill=\"none\" stroke=\"" + colour +
               "\" stroke-width=\"2\"/>\n";
        const double x = axes.x(curve.bestUt), y = axes.y(curve.bestAltitude);
        svg += "<circle class=\"best\" cx=\"" + number(x) + "\" cy=\"" + number(y) + "\" r=\"3.5\" fill=\"" + colour +
               "\"/>\n";
        // The name beside the best moment, moved up or down until it covers no other.
        const double w = textWidth(curve.name, FONT - 1), h = FONT;
        for (int attempt = 0; attempt < 12; ++attempt) {
            const double dy = (attempt % 2 == 0 ? -1 : 1) * (6 + (attempt / 2) * (h + 1));
            double left = x + 6;
            if (left + w > LEFT + PLOT_WIDTH) left = x - 6 - w;
            const Box box{left, y + dy - h, left + w, y + dy};
            if (box.top < TOP || box.bottom > TOP + PLOT_HEIGHT) continue;
            if (std::any_of(taken.begin(), taken.end(), [&](const Box& b) { return b.overlaps(box); })) continue;
            taken.push_back(box);
            labels += "<text class=\"label\" x=\"" + number(box.left) + "\" y=\"" + number(box.bottom - 3) +
                      "\" font-size=\"" + number(FONT - 1) + "\" fill=\"" + colour + "\">" + escaped(curve.name) +
                      "</text>\n";
            break;
        }
    }
    svg += labels;

    // The legend.
    double y = TOP + 8;
    const double legendX = LEFT + PLOT_WIDTH + 16;
    svg += "<g class=\"legend\">\n";
    for (std::size_t c = 0; c < request.curves.size(); ++c) {
        std::string name = request.curves[c].name;
        svg += "<line x1=\"" + number(legendX) + "\" y1=\"" + number(y) + "\" x2=\"" + number(legendX + 18) +
               "\" y2=\"" + number(y) + "\" stroke=\"" + COLOURS[c % std::size(COLOURS)] + "\" stroke-width=\"2\"/>\n";
        svg += "<text x=\"" + number(legendX + 24) + "\" y=\"" + number(y + 4) + "\" font-size=\"11\">" +
               escaped(name) + "</text>\n";
        y += 18;
    }
    svg += "<line x1=\"" + number(legendX) + "\" y1=\"" + number(y) + "\" x2=\"" + number(legendX + 18) + "\" y2=\"" +
           number(y) + "\" stroke=\"#606060\" stroke-width=\"1.5\" stroke-dasharray=\"3 3\"/>\n";
    svg += "<text x=\"" + number(legendX + 24) + "\" y=\"" + number(y + 4) + "\" font-size=\"11\">Moon</text>\n";
    y += 26;
    for (int s = 0; s < 5; ++s) {
        svg += "<rect x=\"" + number(legendX) + "\" y=\"" + number(y - 7) + "\" width=\"18\" height=\"12\" fill=\"" +
               SHADES[s] + "\" stroke=\"#909090\" stroke-width=\"0.5\"/>\n";
        svg += "<text x=\"" + number(legendX + 24) + "\" y=\"" + number(y + 4) + "\" font-size=\"11\">" +
               SHADE_NAMES[s] + "</text>\n";
        y += 18;
    }
    svg += "</g>\n</svg>\n";
    return svg;
}
