#include "tools/strchart/StarChart.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <vector>

#include "astro/Constants.h"
#include "tools/strchart/BodyTracks.h"
#include "console/CodePage437.h"
#include "tools/strread/StrLabel.h"

namespace strtools {

namespace {

constexpr double J2000_OBLIQUITY_DEGREES = 23.4392911;

// Largest plot, in pixels; the extent is fitted into it at one scale for both
// axes, then stretched to the smallest size that still reads well.
constexpr double PLOT_MAX_WIDTH = 1400.0;
constexpr double PLOT_MAX_HEIGHT = 720.0;
constexpr double PLOT_MIN_WIDTH = 520.0;
constexpr double PLOT_MIN_HEIGHT = 440.0;
constexpr double MARGIN_LEFT = 70.0;
constexpr double MARGIN_TOP = 70.0;
constexpr double MARGIN_BOTTOM = 60.0;
constexpr double LEGEND_GAP = 30.0;
constexpr double LEGEND_MIN_WIDTH = 200.0;
constexpr double LEGEND_CHARACTER_WIDTH = 7.0;  // a generous average for 12px sans-serif
constexpr double LEGEND_LINE = 20.0;

// Date labels: about a dozen per body, fewer when many bodies share the chart
// (a planet run has ten), so that the dates stay readable.
constexpr std::size_t DATE_LABELS_PER_BODY = 12;
constexpr std::size_t DATE_LABELS_PER_CHART = 40;
constexpr std::size_t DATE_LABELS_PER_BODY_AT_LEAST = 4;

// Grid spacings to choose from: right ascension in minutes of time, declination in degrees.
constexpr std::array<double, 11> RA_STEPS_MINUTES = {2, 5, 10, 15, 20, 30, 60, 120, 180, 240, 360};
constexpr std::array<double, 8> DEC_STEPS_DEGREES = {0.5, 1, 2, 5, 10, 15, 20, 30};
constexpr std::size_t MAX_GRID_LINES = 12;

// Colours that stay apart on white; the bright planets keep colours that suggest them.
constexpr std::array<const char*, 12> PALETTE = {"#1f77b4", "#2ca02c", "#e377c2", "#8c564b", "#17becf", "#9467bd",
                                                 "#bcbd22", "#ff7f0e", "#d62728", "#7f7f7f", "#393b79", "#637939"};
struct CodeColour {
    std::int16_t code;
    const char* colour;
};
constexpr std::array<CodeColour, 10> BODY_COLOURS = {{{63, "#e69500"},
                                                      {62, "#6b6b6b"},
                                                      {66, "#8c564b"},
                                                      {67, "#bcbd22"},
                                                      {68, "#d62728"},
                                                      {69, "#2ca02c"},
                                                      {70, "#9467bd"},
                                                      {71, "#17becf"},
                                                      {74, "#1f77b4"},
                                                      {75, "#e377c2"}}};

struct SkyPoint {
    double ra;   // hours, 0 <= ra < 24
    double dec;  // degrees
};

struct Extent {
    double raMin, raMax;    // hours; raMax at the left edge
    double decMin, decMax;  // degrees
    double raStepMinutes, decStep;
};

struct Plot {
    Extent extent;
    double left, top, width, height;
    double x(double raHours) const { return left + (extent.raMax - raHours) / (extent.raMax - extent.raMin) * width; }
    double y(double decDegrees) const {
        return top + (extent.decMax - decDegrees) / (extent.decMax - extent.decMin) * height;
    }
};

SkyPoint skyPoint(const StrRecord& record) {
    double ra = std::fmod(rightAscensionHours(record), 24.0);
    if (ra < 0) ra += 24.0;
    if (ra >= 24.0) ra = 0.0;  // fmod of a value just below 0 can round up to 24
    return {ra, declinationDegrees(record)};
}

bool wrapsPastZero(double fromRa, double toRa) { return std::fabs(toRa - fromRa) > 12.0; }

std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

// One "M x y" or "L x y" step of a path's data.
void appendVertex(std::string& d, char command, double x, double y) {
    d += command;
    d += number(x);
    d += ' ';
    d += number(y);
    d += ' ';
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

// Label bytes are CP437 (a control byte becomes its screen glyph, never a character XML forbids); the chart is UTF-8 XML.
std::string xmlText(std::string_view cp437) { return xmlEscape(cp437ToUtf8(std::string(cp437))); }

std::string asciiOnly(std::string_view text) {
    std::string out;
    for (const char c : text) out += (c >= 0x20 && c < 0x7F) ? c : '?';
    return out;
}

std::string trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

// Pads [lo, hi] on both sides by a fraction of its width, at least by least,
// then widens it about its middle to the smallest width a chart may show.
void padSpan(double& lo, double& hi, double fraction, double least, double smallest) {
    const double pad = std::max((hi - lo) * fraction, least);
    lo -= pad;
    hi += pad;
    if (hi - lo < smallest) {
        const double middle = (hi + lo) / 2;
        lo = middle - smallest / 2;
        hi = middle + smallest / 2;
    }
}

template <std::size_t N>
double chooseStep(const std::array<double, N>& steps, double span) {
    for (const double step : steps)
        if (span / step <= static_cast<double>(MAX_GRID_LINES)) return step;
    return steps.back();
}

Extent fitExtent(const std::vector<std::vector<SkyPoint>>& tracks) {
    double raLo = 24, raHi = 0, decLo = 90, decHi = -90;
    bool wraps = false;
    for (const auto& track : tracks)
        for (std::size_t i = 0; i < track.size(); ++i) {
            raLo = std::min(raLo, track[i].ra);
            raHi = std::max(raHi, track[i].ra);
            decLo = std::min(decLo, track[i].dec);
            decHi = std::max(decHi, track[i].dec);
            if (i > 0 && wrapsPastZero(track[i - 1].ra, track[i].ra)) wraps = true;
        }

    Extent extent{};
    if (raLo > raHi) return Extent{0, 24, -90, 90, 120, 30};  // nothing to fit: the whole sky
    if (wraps) {
        // A path through 0h cannot be shown in one fitted window without cutting it, so show the whole band.
        extent.raMin = 0;
        extent.raMax = 24;
        extent.raStepMinutes = 120;
    } else {
        padSpan(raLo, raHi, 0.06, 0.1, 0.5);
        const double step = chooseStep(RA_STEPS_MINUTES, (raHi - raLo) * 60) / 60;
        extent.raStepMinutes = step * 60;
        extent.raMin = std::max(0.0, std::floor(raLo / step) * step);
        extent.raMax = std::min(24.0, std::ceil(raHi / step) * step);
    }

    padSpan(decLo, decHi, 0.08, 1.0, 5.0);
    extent.decStep = chooseStep(DEC_STEPS_DEGREES, decHi - decLo);
    extent.decMin = std::max(-90.0, std::floor(decLo / extent.decStep) * extent.decStep);
    extent.decMax = std::min(90.0, std::ceil(decHi / extent.decStep) * extent.decStep);
    return extent;
}

Plot layOut(const Extent& extent) {
    const double raDegrees = (extent.raMax - extent.raMin) * 15;
    const double decDegrees = extent.decMax - extent.decMin;
    const double scale = std::min(PLOT_MAX_WIDTH / raDegrees, PLOT_MAX_HEIGHT / decDegrees);
    return Plot{extent, MARGIN_LEFT, MARGIN_TOP, std::max(raDegrees * scale, PLOT_MIN_WIDTH),
                std::max(decDegrees * scale, PLOT_MIN_HEIGHT)};
}

std::string raLabel(double minutes) {
    const long total = std::lround(minutes);
    const long hours = (total / 60) % 24;
    char text[16];
    if (total % 60 == 0)
        std::snprintf(text, sizeof text, "%ldh", hours);
    else
        std::snprintf(text, sizeof text, "%ldh%02ldm", hours, total % 60);
    return text;
}

std::string decLabel(double degrees) {
    char text[24];
    if (std::fabs(degrees) < 1e-9)
        std::snprintf(text, sizeof text, "0\xC2\xB0");
    else if (degrees == std::floor(degrees))
        std::snprintf(text, sizeof text, "%+.0f\xC2\xB0", degrees);
    else
        std::snprintf(text, sizeof text, "%+.1f\xC2\xB0", degrees);
    return text;
}

void drawGrid(std::string& svg, const Plot& plot) {
    const Extent& e = plot.extent;
    const double bottom = plot.top + plot.height;
    const double right = plot.left + plot.width;
    svg += "<g class=\"grid\">\n";
    const double raStep = e.raStepMinutes;
    for (double m = std::ceil(e.raMin * 60 / raStep - 1e-9) * raStep; m <= e.raMax * 60 + 1e-9; m += raStep) {
        const double x = plot.x(m / 60);
        svg += "<line x1=\"" + number(x) + "\" y1=\"" + number(plot.top) + "\" x2=\"" + number(x) + "\" y2=\"" +
               number(bottom) + "\"/>\n";
        svg += "<text class=\"axis\" x=\"" + number(x) + "\" y=\"" + number(bottom + 16) +
               "\" text-anchor=\"middle\">" + raLabel(m) + "</text>\n";
    }
    for (double d = std::ceil(e.decMin / e.decStep - 1e-9) * e.decStep; d <= e.decMax + 1e-9; d += e.decStep) {
        const double y = plot.y(d);
        svg += "<line x1=\"" + number(plot.left) + "\" y1=\"" + number(y) + "\" x2=\"" + number(right) +
               "\" y2=\"" + number(y) + "\"" + (std::fabs(d) < 1e-9 ? " class=\"equator\"" : "") + "/>\n";
        svg += "<text class=\"axis\" x=\"" + number(plot.left - 6) + "\" y=\"" + number(y + 4) +
               "\" text-anchor=\"end\">" + decLabel(d) + "</text>\n";
    }
    svg += "</g>\n";
    svg += "<text class=\"axis-title\" x=\"" + number(plot.left + plot.width / 2) + "\" y=\"" + number(bottom + 40) +
           "\" text-anchor=\"middle\">Right ascension (J2000.0), increasing to the left</text>\n";
    svg += "<text class=\"axis-title\" transform=\"translate(" + number(plot.left - 50) + " " +
           number(plot.top + plot.height / 2) + ") rotate(-90)\" text-anchor=\"middle\">Declination (J2000.0)</text>\n";
}

void drawEcliptic(std::string& svg, const Plot& plot) {
    const double epsilon = J2000_OBLIQUITY_DEGREES * DEGREE_TO_RAD;
    std::string d;
    double previousRa = -1;
    double labelX = 0, labelY = 0, bestDistance = 1e30;
    // The label sits under the line a quarter in from the left, where it is least likely to meet the Sun's dates.
    const double labelTargetX = plot.left + plot.width / 4;
    for (int i = 0; i <= 1440; ++i) {
        const double lambda = i * 0.25 * DEGREE_TO_RAD;
        double ra = std::atan2(std::sin(lambda) * std::cos(epsilon), std::cos(lambda)) / DEGREE_TO_RAD / 15;
        if (ra < 0) ra += 24;
        if (i == 1440) ra = 24;  // close the circle at the left edge rather than jump back to 0h
        const double dec = std::asin(std::sin(epsilon) * std::sin(lambda)) / DEGREE_TO_RAD;
        const double x = plot.x(ra), y = plot.y(dec);
        appendVertex(d, (previousRa < 0 || wrapsPastZero(previousRa, ra)) ? 'M' : 'L', x, y);
        previousRa = ra;
        const bool inside = ra >= plot.extent.raMin && ra <= plot.extent.raMax && dec >= plot.extent.decMin &&
                            dec <= plot.extent.decMax;
        if (inside && std::fabs(x - labelTargetX) < bestDistance) {
            bestDistance = std::fabs(x - labelTargetX);
            labelX = x;
            labelY = y;
        }
    }
    svg += "<path class=\"ecliptic\" clip-path=\"url(#plot-area)\" d=\"" + d + "\"/>\n";
    if (bestDistance < 1e30)
        svg += "<text class=\"ecliptic-label\" x=\"" + number(labelX + 4) + "\" y=\"" + number(labelY + 14) +
               "\">Ecliptic</text>\n";
}

std::string dateText(const LabelParts& parts, bool withYear) {
    if (parts.date.empty()) return {};
    static constexpr std::array<const char*, 12> MONTHS = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                           "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::string text = std::to_string(parts.day) + " " + MONTHS[static_cast<std::size_t>(parts.month - 1)];
    if (withYear) text += " " + std::to_string(parts.year);
    return text;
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

// One body: a single path with one vertex per record, cut where it crosses
// 0h and continued from the other edge of the band, and a dot per record.
void drawBody(std::string& svg, const Plot& plot, const BodyTrack& body,
              const std::vector<SkyPoint>& track, const char* colour) {
    svg += "<g class=\"body\" data-name=\"" + xmlText(body.name) + "\" data-code=\"" +
           std::to_string(body.objectCode) + "\">\n";
    std::string d;
    for (std::size_t i = 0; i < track.size(); ++i) {
        const SkyPoint p = track[i];
        if (i > 0 && wrapsPastZero(track[i - 1].ra, p.ra)) {
            const SkyPoint a = track[i - 1];
            // Crossing leftwards past 24h (a near 24h) or rightwards past 0h (a near 0h).
            const bool leftwards = a.ra > p.ra;
            const double unwrapped = leftwards ? p.ra + 24 : p.ra - 24;
            const double edge = leftwards ? 24.0 : 0.0;
            const double f = (edge - a.ra) / (unwrapped - a.ra);
            const double decAtEdge = a.dec + f * (p.dec - a.dec);
            appendVertex(d, 'L', plot.x(edge), plot.y(decAtEdge));
            appendVertex(d, 'M', plot.x(24.0 - edge), plot.y(decAtEdge));
        }
        appendVertex(d, i == 0 ? 'M' : 'L', plot.x(p.ra), plot.y(p.dec));
    }
    svg += "<path class=\"track\" stroke=\"" + std::string(colour) + "\" d=\"" + d + "\"/>\n";

    for (const SkyPoint& p : track)
        svg += "<circle cx=\"" + number(plot.x(p.ra)) + "\" cy=\"" + number(plot.y(p.dec)) + "\" r=\"2.6\" fill=\"" +
               colour + "\"/>\n";
    svg += "</g>\n";
}

// "Halley — 60 positions, 1 Jan 2026 – 28 Jun 2026", UTF-8 and not yet escaped.
std::string legendText(const StrContents& contents, const BodyTrack& body) {
    const LabelParts first = splitLabel(contents.records[body.records.front()].label);
    const LabelParts last = splitLabel(contents.records[body.records.back()].label);
    std::string text = cp437ToUtf8(body.name) + " \xE2\x80\x94 " + std::to_string(body.records.size()) +
                       (body.records.size() == 1 ? " position" : " positions");
    if (!first.date.empty() && !last.date.empty())
        text += ", " + dateText(first, true) + " \xE2\x80\x93 " + dateText(last, true);
    return text;
}

std::size_t characterCount(std::string_view utf8) {
    std::size_t count = 0;
    for (const char c : utf8) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return count;
}

struct Box {
    double left, top, right, bottom;
    bool overlaps(const Box& other) const {
        return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
    }
};

// Dates beside every few dots of each body. A date that would cover one
// already written, or run off the plot, is tried on the other side of its dot
// and otherwise left out: where a slow planet's dots bunch up, one readable date beats several
// on top of each other.
void drawDates(std::string& svg, const Plot& plot, const StrContents& contents, const std::vector<BodyTrack>& bodies,
               const std::vector<std::vector<SkyPoint>>& tracks, const std::vector<const char*>& colours) {
    constexpr double CHARACTER_WIDTH = 5.6, TEXT_HEIGHT = 10.0, GAP = 4.0;
    if (bodies.empty()) return;
    const std::size_t perBody = std::clamp<std::size_t>(DATE_LABELS_PER_CHART / bodies.size(),
                                                        DATE_LABELS_PER_BODY_AT_LEAST, DATE_LABELS_PER_BODY);
    std::vector<Box> placed;
    svg += "<g class=\"dates\" clip-path=\"url(#plot-area)\">\n";
    for (std::size_t b = 0; b < bodies.size(); ++b) {
        const auto& track = tracks[b];
        const std::size_t every = std::max<std::size_t>(1, (track.size() + perBody - 1) / perBody);
        int labelledYear = -1;
        for (std::size_t i = 0; i < track.size(); i += every) {
            const LabelParts parts = splitLabel(contents.records[bodies[b].records[i]].label);
            const std::string text = dateText(parts, parts.year != labelledYear);
            if (text.empty()) continue;
            const double x = plot.x(track[i].ra), y = plot.y(track[i].dec);
            const double width = CHARACTER_WIDTH * static_cast<double>(text.size());
            const Box candidates[] = {{x + GAP, y - GAP - TEXT_HEIGHT, x + GAP + width, y - GAP},
                                      {x - GAP - width, y + GAP, x - GAP, y + GAP + TEXT_HEIGHT}};
            for (const Box& box : candidates) {
                const bool inside = box.left >= plot.left && box.right <= plot.left + plot.width &&
                                    box.top >= plot.top && box.bottom <= plot.top + plot.height;
                if (!inside ||
                    std::any_of(placed.begin(), placed.end(), [&](const Box& other) { return box.overlaps(other); }))
                    continue;
                placed.push_back(box);
                labelledYear = parts.year;
                svg += "<text class=\"date\" x=\"" + number(box.left) + "\" y=\"" + number(box.bottom - 1) +
                       "\" fill=\"" + colours[b] + "\">" + text + "</text>\n";
                break;
            }
        }
    }
    svg += "</g>\n";
}

void drawLegendEntry(std::string& svg, double x, double y, const std::string& text, const char* colour) {
    svg += "<g class=\"legend-entry\">\n";
    svg += "<line x1=\"" + number(x) + "\" y1=\"" + number(y - 4) + "\" x2=\"" + number(x + 22) + "\" y2=\"" +
           number(y - 4) + "\" stroke=\"" + colour + "\" stroke-width=\"2\"/>\n";
    svg += "<circle cx=\"" + number(x + 11) + "\" cy=\"" + number(y - 4) + "\" r=\"3\" fill=\"" + colour + "\"/>\n";
    svg += "<text x=\"" + number(x + 30) + "\" y=\"" + number(y) + "\">" + xmlEscape(text) + "</text>\n";
    svg += "</g>\n";
}

}  // namespace

std::string unchartableRecord(const StrContents& contents) {
    for (std::size_t i = 0; i < contents.records.size(); ++i) {
        const StrRecord& record = contents.records[i];
        const double ra = rightAscensionHours(record);
        const double dec = declinationDegrees(record);
        const char* fault = nullptr;
        if (!std::isfinite(ra))
            fault = "right ascension is not a finite number";
        else if (!std::isfinite(dec) || std::fabs(dec) > 90.0)
            fault = "declination is not between -90 and +90 degrees";
        if (fault != nullptr)
            return "record " + std::to_string(i + 1) + " at offset " + std::to_string(record.offset) + ": " + fault;
    }
    return {};
}

std::string renderStarChart(const StrContents& contents, std::string_view title) {
    const std::vector<BodyTrack> bodies = groupIntoBodies(contents);
    std::vector<std::vector<SkyPoint>> tracks;
    for (const auto& body : bodies) {
        std::vector<SkyPoint> track;
        for (const std::size_t r : body.records) track.push_back(skyPoint(contents.records[r]));
        tracks.push_back(std::move(track));
    }
    const Plot plot = layOut(fitExtent(tracks));

    std::vector<std::string> legend;
    std::size_t longestLegend = 0;
    for (const auto& body : bodies) {
        legend.push_back(legendText(contents, body));
        longestLegend = std::max(longestLegend, characterCount(legend.back()));
    }
    const double legendX = plot.left + plot.width + LEGEND_GAP;
    const double width =
        legendX + std::max(LEGEND_MIN_WIDTH, 40 + LEGEND_CHARACTER_WIDTH * static_cast<double>(longestLegend));
    const double height = std::max(plot.top + plot.height + MARGIN_BOTTOM,
                                   plot.top + 30 + LEGEND_LINE * static_cast<double>(bodies.size() + 2));

    std::string description;
    for (const auto& line : contents.description) {
        const std::string text = trimmed(line);
        if (text.empty()) continue;
        if (!description.empty()) description += ' ';
        description += text;
    }

    std::string svg;
    svg += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + number(width) + "\" height=\"" + number(height) +
           "\" viewBox=\"0 0 " + number(width) + " " + number(height) + "\" font-family=\"sans-serif\">\n";
    svg += "<style>\n"
           ".grid line { stroke: #d0d0d0; stroke-width: 0.7; }\n"
           ".grid line.equator { stroke: #909090; stroke-width: 1; }\n"
           ".axis { font-size: 11px; fill: #404040; }\n"
           ".axis-title { font-size: 12px; fill: #202020; }\n"
           ".ecliptic { fill: none; stroke: #b8860b; stroke-width: 1.2; stroke-dasharray: 7 4; }\n"
           ".ecliptic-label { font-size: 11px; fill: #b8860b; font-style: italic; }\n"
           ".track { fill: none; stroke-width: 1.4; stroke-opacity: 0.75; stroke-linejoin: round; }\n"
           ".date { font-size: 9.5px; paint-order: stroke; stroke: #ffffff; stroke-width: 2.5px; }\n"
           ".legend-entry text { font-size: 12px; fill: #202020; }\n"
           ".title { font-size: 15px; font-weight: bold; fill: #202020; }\n"
           ".subtitle { font-size: 11px; fill: #505050; }\n"
           "</style>\n";
    svg += "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
    svg += "<defs><clipPath id=\"plot-area\"><rect x=\"" + number(plot.left) + "\" y=\"" + number(plot.top) +
           "\" width=\"" + number(plot.width) + "\" height=\"" + number(plot.height) + "\"/></clipPath></defs>\n";
    svg += "<text class=\"title\" x=\"" + number(plot.left) + "\" y=\"26\">" + xmlEscape(asciiOnly(title)) +
           " \xE2\x80\x94 J2000.0 right ascension and declination</text>\n";
    svg += "<text class=\"subtitle\" x=\"" + number(plot.left) + "\" y=\"44\">" + xmlText(description) + "</text>\n";
    svg += "<rect class=\"frame\" x=\"" + number(plot.left) + "\" y=\"" + number(plot.top) + "\" width=\"" +
           number(plot.width) + "\" height=\"" + number(plot.height) + "\" fill=\"none\" stroke=\"#606060\"/>\n";

    drawGrid(svg, plot);
    drawEcliptic(svg, plot);

    std::vector<std::int16_t> codesUsed;
    std::vector<const char*> colours;
    for (std::size_t i = 0; i < bodies.size(); ++i) colours.push_back(bodyColour(bodies[i], i, codesUsed));

    svg += "<g class=\"bodies\" clip-path=\"url(#plot-area)\">\n";
    // Dense paths (the Moon's) go underneath so that sparse ones stay visible.
    std::vector<std::size_t> drawOrder(bodies.size());
    for (std::size_t i = 0; i < drawOrder.size(); ++i) drawOrder[i] = i;
    std::stable_sort(drawOrder.begin(), drawOrder.end(),
                     [&](std::size_t a, std::size_t b) { return bodies[a].records.size() > bodies[b].records.size(); });
    for (const std::size_t i : drawOrder) drawBody(svg, plot, bodies[i], tracks[i], colours[i]);
    svg += "</g>\n";
    drawDates(svg, plot, contents, bodies, tracks, colours);

    svg += "<g class=\"legend\">\n<text class=\"axis-title\" x=\"" + number(legendX) + "\" y=\"" +
           number(plot.top + 4) + "\">Bodies</text>\n";
    for (std::size_t i = 0; i < bodies.size(); ++i)
        drawLegendEntry(svg, legendX, plot.top + 30 + LEGEND_LINE * static_cast<double>(i), legend[i], colours[i]);
    svg += "</g>\n</svg>\n";
    return svg;
}

}  // namespace strtools
