#include "tools/strchart/TrackLayer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "astro/Constants.h"
#include "astro/Elementary.h"

namespace strtools::chart {

namespace {

constexpr std::array<const char*, 12> PALETTE = {"#1f77b4", "#2ca02c", "#e377c2", "#8c564b", "#17becf", "#9467bd",
                                                 "#bcbd22", "#ff7f0e", "#d62728", "#7f7f7f", "#393b79", "#637939"};
// At the eyepiece every colour but red spoils the dark adaptation; the
// tracks differ in lightness, pattern and marker instead.
constexpr std::array<const char*, 6> NIGHT_PALETTE = {"#ff4a3d", "#c43a30", "#ff8a7a", "#a8322a", "#ff6a58", "#de5a4c"};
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
// Dash patterns in chart units for a line 1.6 wide with round caps: solid,
// dashed, dotted, dash-dot, long dash, dash-dot-dot, short dash,
// long-dash-dot, dash-dash-dot, long and short.
constexpr std::array<const char*, 10> PATTERNS = {"",        "7 3.5",           "0.1 3.2",         "7 3.2 0.1 3.2",
                                                  "13 4",    "7 3.2 0.1 3.2 0.1 3.2", "3.5 3",   "13 3.5 0.1 3.5",
                                                  "7 3 7 3 0.1 3", "13 3.5 4 3.5"};
constexpr std::array<const char*, 10> MARKERS = {"circle",   "square", "triangle", "diamond", "cross",
                                                 "plus",     "star",   "down-triangle", "disc", "filled-square"};

constexpr double LINE_WIDTH = 1.6;

// A marker's outline about (x, y) with half-size r.
std::string markerShape(int marker, double x, double y, double r) {
    const auto p = [](double a, double b) { return num(a) + " " + num(b); };
    switch (marker % static_cast<int>(MARKERS.size())) {
        case 0:
            return "<circle class=\"marker\" cx=\"" + num(x) + "\" cy=\"" + num(y) + "\" r=\"" + num(r) + "\"/>";
        case 1:
            return "<rect class=\"marker\" x=\"" + num(x - r) + "\" y=\"" + num(y - r) + "\" width=\"" + num(2 * r) +
                   "\" height=\"" + num(2 * r) + "\"/>";
        case 2:
            return "<path class=\"marker\" d=\"M" + p(x, y - 1.15 * r) + " L" + p(x + r, y + 0.75 * r) + " L" +
                   p(x - r, y + 0.75 * r) + " Z\"/>";
        case 3:
            return "<path class=\"marker\" d=\"M" + p(x, y - 1.25 * r) + " L" + p(x + r, y) + " L" + p(x, y + 1.25 * r) +
                   " L" + p(x - r, y) + " Z\"/>";
        case 4:
            return "<path class=\"marker\" d=\"M" + p(x - r, y - r) + " L" + p(x + r, y + r) + " M" + p(x - r, y + r) +
                   " L" + p(x + r, y - r) + "\"/>";
        case 5:
            return "<path class=\"marker\" d=\"M" + p(x - 1.2 * r, y) + " L" + p(x + 1.2 * r, y) + " M" +
                   p(x, y - 1.2 * r) + " L" + p(x, y + 1.2 * r) + "\"/>";
        case 6: {
            std::string d;
            for (int k = 0; k < 10; ++k) {
                const double a = PI / 2 + k * PI / 5, rr = k % 2 == 0 ? 1.3 * r : 0.55 * r;
                d += (k == 0 ? "M" : " L") + p(x + rr * cosine(a), y - rr * sine(a));
            }
            return "<path class=\"marker\" d=\"" + d + " Z\"/>";
        }
        case 7:
            return "<path class=\"marker\" d=\"M" + p(x, y + 1.15 * r) + " L" + p(x + r, y - 0.75 * r) + " L" +
                   p(x - r, y - 0.75 * r) + " Z\"/>";
        case 8:
            return "<circle class=\"marker filled\" cx=\"" + num(x) + "\" cy=\"" + num(y) + "\" r=\"" + num(r) + "\"/>";
        default:
            return "<rect class=\"marker filled\" x=\"" + num(x - r) + "\" y=\"" + num(y - r) + "\" width=\"" +
                   num(2 * r) + "\" height=\"" + num(2 * r) + "\"/>";
    }
}

std::string dashAttribute(const TrackStyle& style) {
    const char* pattern = dashPattern(style.pattern);
    return *pattern ? std::string(" stroke-dasharray=\"") + pattern + "\"" : std::string();
}

// Labels stay off a track's line as well as its ticks: small boxes every few
// units along the chords between records that cross the plot.
void keepLineClear(ChartWriter& w, const std::vector<TrackPoint>& points) {
    const Field& f = w.field();
    constexpr double STEP = 4.0, HALF = 2.5;
    for (std::size_t i = 1; i < points.size(); ++i) {
        if (!points[i - 1].valid || !points[i].valid) continue;
        const double x0 = points[i - 1].x, y0 = points[i - 1].y, x1 = points[i].x, y1 = points[i].y;
        if (std::max(x0, x1) < f.left || std::min(x0, x1) > f.left + f.width || std::max(y0, y1) < f.top ||
            std::min(y0, y1) > f.top + f.height)
            continue;
        const double length = hypotenuse(x1 - x0, y1 - y0);
        // Only the part inside the plot needs boxes; a chord far longer than
        // the plot is walked over the plot's extent alone.
        const int n = std::clamp(static_cast<int>(length / STEP), 1, 4000);
        for (int k = 0; k <= n; ++k) {
            const double x = x0 + (x1 - x0) * k / n, y = y0 + (y1 - y0) * k / n;
            if (f.inside(x, y)) w.labels().addObstacle({x - HALF, y - HALF, x + HALF, y + HALF});
        }
    }
}

// A cubic Bézier step of a track's curve, its two ends and two handles.
struct Cubic {
    double x[4], y[4];
};

// The step from a to b: handles along each record's tangent, a third of the
// chord long, so the curve never runs past a record by more than that.
Cubic stepBetween(const TrackPoint& a, const TrackPoint& b) {
    const double h = hypotenuse(b.x - a.x, b.y - a.y) / 3;
    return {{a.x, a.x + a.tx * h, b.x - b.tx * h, b.x}, {a.y, a.y + a.ty * h, b.y - b.ty * h, b.y}};
}

// The halves of a step at its parameter's middle (de Casteljau).
std::pair<Cubic, Cubic> halves(const Cubic& c) {
    Cubic first{}, second{};
    const auto split = [](const double p[4], double l[4], double r[4]) {
        const double p01 = (p[0] + p[1]) / 2, p12 = (p[1] + p[2]) / 2, p23 = (p[2] + p[3]) / 2;
        const double p012 = (p01 + p12) / 2, p123 = (p12 + p23) / 2, mid = (p012 + p123) / 2;
        l[0] = p[0], l[1] = p01, l[2] = p012, l[3] = mid;
        r[0] = mid, r[1] = p123, r[2] = p23, r[3] = p[3];
    };
    split(c.x, first.x, second.x);
    split(c.y, first.y, second.y);
    return {first, second};
}

// Path data of one kind of line (bright or faint), drawn a step at a time;
// a step that does not go on from the kind's last one begins a new subpath.
struct PathOfKind {
    std::string d;
    bool open = false;

    void add(const Cubic& c) {
        if (!open) {
            d += 'M';
            appendNumber(d, c.x[0]);
            d += ' ';
            appendNumber(d, c.y[0]);
            open = true;
        }
        d += " C";
        for (int k = 1; k < 4; ++k) {
            if (k > 1) d += ' ';
            appendNumber(d, c.x[k]);
            d += ' ';
            appendNumber(d, c.y[k]);
        }
        d += ' ';
    }
};

// The curve through a piece's points: each record's kind holds from halfway
// to the record before to halfway to the next, so a faint part is faint on
// its own records and no farther.
void appendCurves(PathOfKind& bright, PathOfKind& faint, const std::vector<TrackPoint>& points,
                  const std::vector<bool>& isFaint) {
    bright.open = faint.open = false;
    const auto add = [&](bool isFaintPart, const Cubic& c) {
        (isFaintPart ? faint : bright).add(c);
        (isFaintPart ? bright : faint).open = false;
    };
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        const Cubic step = stepBetween(points[i], points[i + 1]);
        if (isFaint[i] == isFaint[i + 1]) {
            add(isFaint[i], step);
        } else {
            const auto [first, second] = halves(step);
            add(isFaint[i], first);
            add(isFaint[i + 1], second);
        }
    }
}

// The pieces of a track to draw as curves: runs of records with an image,
// cut where a Mercator band's track crosses its seam (opposite the centre).
// There each piece takes its neighbour across the seam along, one band's
// width over, so the curve runs on to the frame's edge and in from the other.
struct Piece {
    std::vector<TrackPoint> points;
    std::vector<bool> faint;
};

std::vector<Piece> piecesOf(const Field& f, const std::vector<TrackPoint>& points, const std::vector<bool>& faint) {
    const double band = 2 * PI * f.scale;
    const auto crosses = [&](std::size_t i) {  // between i - 1 and i
        return f.mercator() && std::fabs(points[i].x - points[i - 1].x) > band / 2;
    };
    std::vector<Piece> pieces;
    std::size_t i = 0;
    while (i < points.size()) {
        if (!points[i].valid) {
            ++i;
            continue;
        }
        Piece piece;
        if (i > 0 && points[i - 1].valid && crosses(i)) {
            TrackPoint before = points[i - 1];
            before.x = points[i].x + std::remainder(before.x - points[i].x, band);
            piece.points.push_back(before);
            piece.faint.push_back(faint[i - 1]);
        }
        std::size_t j = i;
        piece.points.push_back(points[j]);
        piece.faint.push_back(faint[j]);
        while (j + 1 < points.size() && points[j + 1].valid && !crosses(j + 1)) {
            ++j;
            piece.points.push_back(points[j]);
            piece.faint.push_back(faint[j]);
        }
        if (j + 1 < points.size() && points[j + 1].valid) {
            TrackPoint after = points[j + 1];
            after.x = points[j].x + std::remainder(after.x - points[j].x, band);
            piece.points.push_back(after);
            piece.faint.push_back(faint[j + 1]);
        }
        pieces.push_back(std::move(piece));
        i = j + 1;
    }
    return pieces;
}

std::string magnitudeText(const Track& track, std::size_t i) {
    const StrRecord& r = track.body->record(track.shown[i]);
    char text[32];
    if (r.objectCode == MOON_OBJECT_CODE)
        std::snprintf(text, sizeof text, "%.0f%%", std::clamp(static_cast<double>(r.magnitude), 0.0, 1.0) * 100);
    else if (std::isfinite(r.magnitude) && std::fabs(r.magnitude) < 100)
        std::snprintf(text, sizeof text, "%.1fm", static_cast<double>(r.magnitude));
    else
        return {};
    return text;
}

// The text of a date label: the day and month, the year when asked, and the
// magnitude with --magnitudes.
std::string dateLabel(const Track& track, std::size_t i, bool withYear, const ChartRequest& request) {
    std::string text = dateText(track.body->instants[track.shown[i]], withYear);
    if (text.empty()) return text;
    if (request.magnitudes) {
        const std::string m = magnitudeText(track, i);
        if (!m.empty()) text += "  " + m;
    }
    return text;
}

struct PlacedDate {
    std::size_t track, index;
    LabelBox box;
};

// Tries to place the date of record i of track t; true when it found room.
bool placeDate(ChartWriter& w, const std::vector<Track>& tracks, const TrackGeometry& geometry,
               const ChartRequest& request, std::size_t t, std::size_t i, int rings, std::vector<PlacedDate>& placed) {
    const TrackPoint& p = geometry[t][i];
    if (!p.valid || !w.field().inside(p.x, p.y)) return false;
    const std::string text = dateLabel(tracks[t], i, true, request);
    if (text.empty()) return false;
    const double size = w.style().font * 0.82, tick = 4.0 * w.style().starScale;
    LabelBox box{};
    const double width = w.textWidth(text, size), height = size * 1.25;
    const bool found = rings > 1 ? w.labels().placeFar(p.x, p.y, tick + 1, width, height,
                                                       std::max(w.field().width, w.field().height) / 3, box)
                                 : w.labels().place(p.x, p.y, tick + 1, width, height, box, rings);
    if (!found) return false;
    placed.push_back({t, i, box});
    return true;
}

// Writes the placed dates of every track: the year on a track's first date
// and wherever it changes (the box was made for the longer text); a leader
// from the tick to a label set farther out.
void writeDates(ChartWriter& w, const std::vector<Track>& tracks, const TrackGeometry& geometry,
                const ChartRequest& request, std::vector<PlacedDate> placed) {
    std::sort(placed.begin(), placed.end(),
              [](const PlacedDate& a, const PlacedDate& b) { return a.track != b.track ? a.track < b.track : a.index < b.index; });
    const double tick = 4.0 * w.style().starScale;
    int shownYear = -1;
    std::size_t lastTrack = static_cast<std::size_t>(-1);
    for (const PlacedDate& d : placed) {
        const Track& track = tracks[d.track];
        if (d.track != lastTrack) shownYear = -1, lastTrack = d.track;
        const int year = track.body->instants[track.shown[d.index]].year;
        const bool withYear = year != shownYear;
        shownYear = year;
        const TrackPoint& p = geometry[d.track][d.index];
        // The nearest point of the box; a label more than a little beyond the tick gets a leader.
        const double nx = std::clamp(p.x, d.box.left, d.box.right), ny = std::clamp(p.y, d.box.top, d.box.bottom);
        const double gap = hypotenuse(nx - p.x, ny - p.y);
        if (gap > tick + 6) {
            const double ux = (nx - p.x) / gap, uy = (ny - p.y) / gap;
            w.svg() += "<path class=\"leader\" d=\"M" + num(p.x + ux * (tick + 1)) + " " + num(p.y + uy * (tick + 1)) +
                       " L" + num(nx - ux) + " " + num(ny - uy) + "\" style=\"stroke:" + track.style.colour + "\"/>\n";
        }
        w.text(d.box, "date", dateLabel(track, d.index, withYear, request),
               " data-record=\"" + std::to_string(track.body->records[track.shown[d.index]] + 1) + "\" data-body=\"" +
                   std::to_string(d.track) + "\" style=\"fill:" + track.style.colour + "\"");
    }
}

}  // namespace

const char* dashPattern(int pattern) { return PATTERNS[static_cast<std::size_t>(pattern) % PATTERNS.size()]; }
const char* markerName(int marker) { return MARKERS[static_cast<std::size_t>(marker) % MARKERS.size()]; }
int dashPatternCount() { return static_cast<int>(PATTERNS.size()); }

std::vector<TrackStyle> trackStyles(const std::vector<const BodyTrack*>& bodies, bool night) {
    std::vector<TrackStyle> styles;
    std::vector<std::int16_t> codesUsed;
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        const char* colour = PALETTE[i % PALETTE.size()];
        for (const auto& entry : BODY_COLOURS)
            if (entry.code == bodies[i]->objectCode &&
                std::find(codesUsed.begin(), codesUsed.end(), entry.code) == codesUsed.end()) {
                codesUsed.push_back(entry.code);
                colour = entry.colour;
                break;
            }
        if (night) colour = NIGHT_PALETTE[i % NIGHT_PALETTE.size()];
        const int n = static_cast<int>(i);
        // Past the patterns the markers shift, so no two tracks share both.
        styles.push_back({colour, n % static_cast<int>(PATTERNS.size()),
                          (n + n / static_cast<int>(PATTERNS.size())) % static_cast<int>(MARKERS.size())});
    }
    return styles;
}

TrackGeometry drawTrackLines(ChartWriter& w, const std::vector<Track>& tracks, const ChartRequest& request) {
    const Field& f = w.field();
    std::string& svg = w.svg();
    const double tick = 4.0 * w.style().starScale;
    TrackGeometry geometry(tracks.size());
    for (std::size_t t = 0; t < tracks.size(); ++t) {
        const Track& track = tracks[t];
        auto& points = geometry[t];
        points.resize(track.points.size());
        for (std::size_t i = 0; i < track.points.size(); ++i) {
            TrackPoint& p = points[i];
            p.valid = f.toChart(track.points[i].ra, track.points[i].dec, p.x, p.y);
        }
        // The tangent of the curve: the bisector of the unit chords to the
        // neighbours, so the curve turns smoothly at every record; at a run's
        // ends the chord itself.
        for (std::size_t i = 0; i < points.size(); ++i) {
            if (!points[i].valid) continue;
            double sx = 0, sy = 0;
            for (const int side : {-1, 1}) {
                const std::size_t j = i + static_cast<std::size_t>(side);
                if ((side < 0 && i == 0) || j >= points.size() || !points[j].valid) continue;
                // Across a Mercator band's seam the neighbour is one band's width over.
                double dx = points[j].x - points[i].x;
                if (f.mercator()) dx = std::remainder(dx, 2 * PI * f.scale);
                dx *= side;
                const double dy = (points[j].y - points[i].y) * side;
                const double length = hypotenuse(dx, dy);
                if (length > 1e-9) sx += dx / length, sy += dy / length;
            }
            const double length = hypotenuse(sx, sy);
            if (length > 1e-9)
                points[i].tx = sx / length, points[i].ty = sy / length;
            else
                points[i].tx = 0, points[i].ty = 0;  // a turn back on itself: the curve stops there
        }
    }

    svg += "<g class=\"tracks\" clip-path=\"url(#plot)\">\n";
    for (std::size_t t = 0; t < tracks.size(); ++t) {
        const Track& track = tracks[t];
        const auto& points = geometry[t];
        // Runs of records with an image, each cut again where a layer
        // changes between bright and faint.
        PathOfKind brightPath, faintPath;
        std::vector<bool> isFaint(points.size(), false);
        for (const ChartLayer* layer : request.layers)
            for (std::size_t i = 0; i < points.size(); ++i)
                isFaint[i] = isFaint[i] || layer->faintAt(*track.body, track.shown[i]);
        for (const Piece& piece : piecesOf(f, points, isFaint)) {
            appendCurves(brightPath, faintPath, piece.points, piece.faint);
            keepLineClear(w, piece.points);
        }
        const std::string &bright = brightPath.d, &faint = faintPath.d;
        svg += "<g class=\"body\" data-name=\"" + xmlEscape(cp437Text(track.body->name)) + "\" data-code=\"" +
               std::to_string(track.body->objectCode) + "\" data-file=\"" + std::to_string(track.body->fileIndex) +
               "\" data-pattern=\"" + dashPattern(track.style.pattern) + "\" data-marker=\"" +
               markerName(track.style.marker) + "\" stroke=\"" + track.style.colour + "\">\n";
        if (!bright.empty()) svg += "<path class=\"track\"" + dashAttribute(track.style) + " d=\"" + bright + "\"/>\n";
        if (!faint.empty())
            svg += "<path class=\"track faint\"" + dashAttribute(track.style) + " d=\"" + faint + "\"/>\n";
        for (std::size_t i = 0; i < points.size(); ++i) {
            const TrackPoint& p = points[i];
            if (!p.valid) continue;
            // Across the curve; where it turns back on itself, across the chord to a neighbour.
            double nx = -p.ty, ny = p.tx;
            if (p.tx == 0 && p.ty == 0) {
                const std::size_t j = i > 0 && points[i - 1].valid ? i - 1 : i + 1;
                const double dx = j < points.size() ? points[j].x - p.x : 1, dy = j < points.size() ? points[j].y - p.y : 0;
                const double length = hypotenuse(dx, dy);
                nx = length > 1e-9 ? -dy / length : 0, ny = length > 1e-9 ? dx / length : 1;
            }
            const std::size_t record = track.body->records[track.shown[i]];
            svg += std::string("<line class=\"tick") + (isFaint[i] ? " faint" : "") + "\" data-record=\"" + std::to_string(record + 1) + "\" data-date=\"" +
                   xmlEscape(dateText(track.body->instants[track.shown[i]], true)) + "\" x1=\"" + num(p.x - nx * tick) + "\" y1=\"" +
                   num(p.y - ny * tick) + "\" x2=\"" + num(p.x + nx * tick) + "\" y2=\"" + num(p.y + ny * tick) +
                   "\"/>\n";
            w.labels().addObstacle({p.x - tick, p.y - tick, p.x + tick, p.y + tick});
        }
        svg += "</g>\n";
    }
    svg += "</g>\n";
    return geometry;
}

DatedRecords drawTrackLabels(ChartWriter& w, const std::vector<Track>& tracks, const TrackGeometry& geometry,
                             const ChartRequest& request, ChartDrawing& drawing) {
    const Field& f = w.field();
    std::string& svg = w.svg();
    const double tick = 4.0 * w.style().starScale;
    const double nameSize = w.style().font * 1.1;
    svg += "<g class=\"track-labels\">\n";
    // A ringed mark where each body is on each --on date, with its name and the date.
    for (const ChartDate& on : request.onDates) {
        std::vector<std::string> missing;
        for (const Track& track : tracks) {
            double ra = 0, dec = 0, x = 0, y = 0;
            if (!positionOn(*track.body, on.julianDay, ra, dec) || !f.toChart(ra, dec, x, y) || !f.inside(x, y)) {
                missing.push_back(cp437Text(track.body->name));
                continue;
            }
            const double r = 6.5 * w.style().starScale;
            svg += "<g class=\"on-mark\" data-name=\"" + xmlEscape(cp437Text(track.body->name)) + "\" data-date=\"" +
                   xmlEscape(on.text) + "\" data-ra=\"" + std::to_string(ra) + "\" data-dec=\"" + std::to_string(dec) +
                   "\" stroke=\"" + track.style.colour + "\"><circle cx=\"" + num(x) + "\" cy=\"" + num(y) + "\" r=\"" +
                   num(r) + "\"/><path d=\"M" + num(x - 2 * r) + " " + num(y) + " L" + num(x - r) + " " + num(y) +
                   " M" + num(x + r) + " " + num(y) + " L" + num(x + 2 * r) + " " + num(y) + "\"/></g>\n";
            w.labels().addObstacle({x - 2 * r, y - r, x + 2 * r, y + r});
            w.label(x, y, 2 * r, cp437Text(track.body->name) + " " + on.text, nameSize, "on-label", true,
                    " style=\"fill:" + std::string(track.style.colour) + "\"", 4);
        }
        for (const auto& name : missing)
            drawing.notes.push_back(name + " is not on the chart on " + on.text + " (outside its dates or the field)");
    }

    // Every track's first and last date, before any other label takes the room.
    std::vector<PlacedDate> placed;
    DatedRecords datedRecords(tracks.size());
    for (std::size_t t = 0; t < tracks.size(); ++t) {
        const auto& points = geometry[t];
        // The first and last records that are on the plot.
        std::size_t first = points.size(), last = points.size();
        for (std::size_t i = 0; i < points.size(); ++i)
            if (points[i].valid && f.inside(points[i].x, points[i].y)) {
                if (first == points.size()) first = i;
                last = i;
            }
        if (first == points.size()) continue;
        for (const std::size_t i : {first, last}) {
            if (i == last && last == first && !datedRecords[t].empty()) continue;
            if (placeDate(w, tracks, geometry, request, t, i, 12, placed)) datedRecords[t].push_back(i);
        }
    }
    writeDates(w, tracks, geometry, request, placed);

    // Each body's name beside its first record on the plot, else further along.
    for (std::size_t t = 0; t < tracks.size(); ++t) {
        const std::string name = cp437Text(tracks[t].body->name);
        for (const TrackPoint& p : geometry[t])
            if (p.valid && f.inside(p.x, p.y) &&
                w.label(p.x, p.y, tick + 2, name, nameSize, "body-name", true,
                        " style=\"fill:" + std::string(tracks[t].style.colour) + "\"", 2))
                break;
    }
    svg += "</g>\n";
    return datedRecords;
}

void drawOtherDates(ChartWriter& w, const std::vector<Track>& tracks, const TrackGeometry& geometry,
                    const ChartRequest& request, DatedRecords datedRecords) {
    std::string& svg = w.svg();
    svg += "<g class=\"track-dates\">\n";
    std::vector<PlacedDate> placed;
    for (std::size_t t = 0; t < tracks.size(); ++t) {
        const std::size_t n = tracks[t].shown.size();
        std::vector<bool> queued(n, false);
        for (const std::size_t i : datedRecords[t]) queued[i] = true;
        std::vector<std::size_t> order;
        const auto queue = [&](std::size_t i) {
            if (i < n && !queued[i]) queued[i] = true, order.push_back(i);
        };
        if (request.datesEvery > 0) {
            for (std::size_t i = 0; i < n; i += request.datesEvery) queue(i);
        } else {
            // Halving strides, so whatever fits is spread evenly.
            std::size_t stride = 1;
            while (stride * 2 < n) stride *= 2;
            for (; stride >= 1; stride /= 2)
                for (std::size_t i = 0; i < n; i += stride) queue(i);
        }
        for (const std::size_t i : order)
            if (placeDate(w, tracks, geometry, request, t, i, 1, placed)) datedRecords[t].push_back(i);
    }
    writeDates(w, tracks, geometry, request, placed);
    // A marker at every dated record tells, in black and white, whose date it is.
    const double r = 2.6 * w.style().starScale;
    for (std::size_t t = 0; t < tracks.size(); ++t) {
        std::sort(datedRecords[t].begin(), datedRecords[t].end());
        svg += "<g class=\"markers\" data-marker=\"" + std::string(markerName(tracks[t].style.marker)) +
               "\" stroke=\"" + tracks[t].style.colour + "\" fill=\"" + tracks[t].style.colour + "\">";
        for (const std::size_t i : datedRecords[t]) {
            const TrackPoint& p = geometry[t][i];
            svg += markerShape(tracks[t].style.marker, p.x, p.y, r);
        }
        svg += "</g>\n";
    }
    svg += "</g>\n";
}

double drawLegend(std::string& svg, const Style& style, const std::vector<Track>& tracks, double left, double width,
                  double top, bool draw) {
    if (tracks.empty()) return 0;
    const double size = style.font * 0.9, rowHeight = style.font * 1.6, sample = 34;
    double x = left, rows = 1;
    std::string out;
    for (const Track& track : tracks) {
        const std::string& name = track.legendName;
        const double entry = sample + 8 + textWidth(name, size, false) * 1.02 + 18;
        if (x > left && x + entry > left + width) x = left, ++rows;
        const double y = top + (rows - 1) * rowHeight + rowHeight * 0.5;
        if (draw) {
            out += "<g class=\"legend-entry\" data-name=\"" + xmlEscape(name) + "\" data-pattern=\"" +
                   dashPattern(track.style.pattern) + "\" data-marker=\"" + markerName(track.style.marker) +
                   "\"><path class=\"legend-line\" stroke=\"" + track.style.colour + "\"" + dashAttribute(track.style) +
                   " d=\"M" + num(x) + " " + num(y) + " L" + num(x + sample) + " " + num(y) + "\"/><g stroke=\"" +
                   track.style.colour + "\" fill=\"" + track.style.colour + "\">" +
                   markerShape(track.style.marker, x + sample / 2, y, 2.6 * style.starScale) + "</g><text x=\"" +
                   num(x + sample + 8) + "\" y=\"" + num(y + size * 0.35) + "\" style=\"fill:" + track.style.colour +
                   "\">" + xmlEscape(name) + "</text></g>\n";
        }
        x += entry;
    }
    if (draw) svg += "<g class=\"legend\">\n" + out + "</g>\n";
    return rows * rowHeight;
}

}  // namespace strtools::chart
