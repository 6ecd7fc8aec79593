/*
 * Draws the bodies' tracks with their ticks, marks, names and dates. drawTracks runs the passes in
 * order: the line pass comes first because it records each point's chart position for the name and
 * date passes and registers lines and ticks as obstacles. Each later pass places its labels in
 * whatever room is left, so moving a pass changes which labels survive. Within a track, points,
 * chart positions and body records share one index. bodyColour is called while the tracks are
 * being built, before any drawing.
 */
#include "tools/strchart/TrackLayer.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace strtools::chart {

namespace {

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

// Labels stay off a track's line as well as its ticks: small boxes every few units along it.
void keepLineClear(ChartWriter& w, const std::vector<SkyVertex>& points) {
    const Field& f = w.field();
    constexpr double STEP = 4.0, HALF = 2.5;
    for (std::size_t i = 1; i < points.size(); ++i) {
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        if (!f.toChart(points[i - 1].ra, points[i - 1].dec, x0, y0) || !f.toChart(points[i].ra, points[i].dec, x1, y1))
            continue;
        const double length = std::hypot(x1 - x0, y1 - y0);
        if (length > std::max(f.width, f.height) / 2) continue;  // cut at a band's edge
        if (std::max(x0, x1) < f.left || std::min(x0, x1) > f.left + f.width || std::max(y0, y1) < f.top ||
            std::min(y0, y1) > f.top + f.height)
            continue;
        // A 22-unit line gives n = 5 and six boxes 4.4 apart; at 5 units wide they overlap. The
        // minimum of 1 keeps the division by n valid when both points coincide.
        const int n = std::max(1, static_cast<int>(length / STEP));
        for (int k = 0; k <= n; ++k) {
            const double x = x0 + (x1 - x0) * k / n, y = y0 + (y1 - y0) * k / n;
            w.labels().addObstacle({x - HALF, y - HALF, x + HALF, y + HALF});
        }
    }
}

using ChartPoints =
    std::vector<std::vector<std::pair<double, double>>>;  // per track, per record; NaN off the projection

// Each body's line through its records and a tick across it at every record
// (carrying the record's number and date); ticks and lines keep labels off.
ChartPoints drawTrackLines(ChartWriter& w, const StrContents& contents, const std::vector<Track>& tracks, double tick) {
    const Field& f = w.field();
    std::string& svg = w.svg();
    ChartPoints chart(tracks.size());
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
                // The placeholder keeps chart[t][i] in step with body.records[i], which drawDates
                // indexes side by side; skipping the entry would shift every later date.
                chart[t].push_back({NAN, NAN});
                continue;
            }
            chart[t].push_back({x, y});
            // Across the direction of motion, from the neighbours.
            const std::size_t a = i > 0 ? i - 1 : i, b = i + 1 < track.points.size() ? i + 1 : i;
            double ax, ay, bx, by;
            double dx = 1, dy = 0;
            // Coinciding neighbours give no direction and would divide by zero. Neighbours half a
            // plot width or more apart can lie at opposite edges of a band, where the line between
            // them is not the motion.
            if (a != b && f.toChart(track.points[a].ra, track.points[a].dec, ax, ay) &&
                f.toChart(track.points[b].ra, track.points[b].dec, bx, by) && std::hypot(bx - ax, by - ay) > 1e-9 &&
                std::hypot(bx - ax, by - ay) < f.width / 2) {
                const double length = std::hypot(bx - ax, by - ay);
                // Turns the motion by a right angle and scales it to length 1: a step of (3, 4)
                // gives (-0.8, 0.6).
                dx = -(by - ay) / length;
                dy = (bx - ax) / length;
            }
            const std::size_t record = track.body->records[i];
            const LabelParts parts = splitLabel(contents.records[record].label);
            svg += "<line class=\"tick\" data-record=\"" + std::to_string(record + 1) + "\" data-date=\"" +
                   xmlEscape(dateText(parts, true)) + "\" x1=\"" + num(x - dx * tick) + "\" y1=\"" +
                   num(y - dy * tick) + "\" x2=\"" + num(x + dx * tick) + "\" y2=\"" + num(y + dy * tick) + "\"/>\n";
            w.labels().addObstacle({x - tick, y - tick, x + tick, y + tick});
        }
        svg += "</g>\n";
    }
    svg += "</g>\n";

    return chart;
}

// A ringed mark where each body is on the --on date, with its name and the
// date; the bodies that have none are named in the drawing's notes.
void drawOnMarks(ChartWriter& w, const StrContents& contents, const std::vector<Track>& tracks,
                 const ChartRequest& request, double nameSize, ChartDrawing& drawing) {
    const Field& f = w.field();
    std::string& svg = w.svg();
    std::vector<std::string> missing;
    for (const Track& track : tracks) {
        double ra = 0, dec = 0, x = 0, y = 0;
        // onJulianDay must be set, which drawTracks checks before the call. The tests run left to
        // right, each filling the values that the next one reads.
        if (!positionOn(contents, *track.body, *request.onJulianDay, ra, dec) || !f.toChart(ra, dec, x, y) ||
            !f.inside(x, y)) {
            missing.push_back(cp437Text(track.body->name));
            continue;
        }
        // The side strokes run from r to 2r, so the mark is 4r wide: with starScale 0.75, r is
        // 4.875 and the width 19.5.
        const double r = 6.5 * w.style().starScale;
        svg += "<g class=\"on-mark\" data-name=\"" + xmlEscape(cp437Text(track.body->name)) + "\" data-date=\"" +
               xmlEscape(request.onText) + "\" data-ra=\"" + std::to_string(ra) + "\" data-dec=\"" +
               std::to_string(dec) + "\" stroke=\"" + track.colour + "\"><circle cx=\"" + num(x) + "\" cy=\"" + num(y) +
               "\" r=\"" + num(r) + "\"/><path d=\"M" + num(x - 2 * r) + " " + num(y) + " L" + num(x - r) + " " +
               num(y) + " M" + num(x + r) + " " + num(y) + " L" + num(x + 2 * r) + " " + num(y) + "\"/></g>\n";
        w.labels().addObstacle({x - 2 * r, y - r, x + 2 * r, y + r});
        w.label(x, y, 2 * r, cp437Text(track.body->name) + " " + request.onText, nameSize, "on-label", true,
                " style=\"fill:" + std::string(track.colour) + "\"", 4);
    }
    for (const auto& name : missing)
        drawing.notes.push_back(name + " is not on the chart on " + request.onText +
                                " (outside its dates or the field)");
}

// Each body's name beside its first record on the chart, else further along.
void drawBodyNames(ChartWriter& w, const std::vector<Track>& tracks, const ChartPoints& chart, double tick,
                   double nameSize) {
    const Field& f = w.field();
    for (std::size_t t = 0; t < tracks.size(); ++t) {
        const std::string name = cp437Text(tracks[t].body->name);
        // Tries the records in order and stops at the first label that is placed. A body whose
        // label fits nowhere gets no name.
        for (const auto& [x, y] : chart[t])
            if (std::isfinite(x) && f.inside(x, y) &&
                w.label(x, y, tick + 2, name, nameSize, "body-name", true,
                        " style=\"fill:" + std::string(tracks[t].colour) + "\"", 2))
                break;
    }
}

// Dates: the first and last record, then halving strides, so whatever fits
// is spread evenly; or every Nth record when asked.
void drawDates(ChartWriter& w, const StrContents& contents, const std::vector<Track>& tracks, const ChartPoints& chart,
               const ChartRequest& request, double tick, double dateSize) {
    const Field& f = w.field();
    for (std::size_t t = 0; t < tracks.size(); ++t) {
        const auto& body = *tracks[t].body;
        const std::size_t n = body.records.size();
        std::vector<std::size_t> order;
        if (request.datesEvery > 0) {
            for (std::size_t i = 0; i < n; i += request.datesEvery) order.push_back(i);
        } else {
            std::vector<bool> queued(n, false);
            const auto queue = [&](std::size_t i) {
                // The range test also covers a body without records, where n - 1 wraps round to
                // the largest size_t.
                if (i < n && !queued[i]) queued[i] = true, order.push_back(i);
            };
            queue(0);
            queue(n - 1);
            // For n = 10 the stride starts at 8 and the order becomes 0, 9, 8, 4, 2, 6, 1, 3, 5,
            // 7. Earlier entries get the room first, so a crowded track tends to lose its
            // in-between dates before its ends.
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
            // Measured with the year, the longer form, since which dates will show it is not known
            // until all are placed.
            const std::string text = dateText(parts, true);
            if (text.empty()) continue;
            LabelBox box;
            if (w.labels().place(x, y, tick + 1, w.textWidth(text, dateSize), dateSize * 1.25, box))
                placed.push_back({i, box});
        }
        // Boxes were placed in order of importance; the year rule below needs each date compared
        // with the one before it in the track.
        std::sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        // The year on the first date and wherever it changes; the box was made for the longer text.
        int shownYear = -1;
        for (const auto& [i, box] : placed) {
            const LabelParts parts = splitLabel(contents.records[body.records[i]].label);
            // Dates from 2024, 2024 and 2025 show the year on the first and third. The comparison
            // is with the last date shown, so when the first date of a new year found no room, the
            // next one shown carries the year.
            const bool withYear = parts.year != shownYear;
            shownYear = parts.year;
            w.text(
                box, "date", dateText(parts, withYear),
                " data-record=\"" + std::to_string(body.records[i] + 1) + "\" style=\"fill:" + tracks[t].colour + "\"");
        }
    }
}

}  // namespace

// The first body with a listed code gets the reserved colour and its code goes into codesUsed; a
// second body with that code, or one with no listed code, takes the palette entry at its index.
// The result depends on call order, so pass the same codesUsed for all bodies of a chart. The
// palette repeats after 12: index 13 gets entry 1.
const char* bodyColour(const BodyTrack& body, std::size_t index, std::vector<std::int16_t>& codesUsed) {
    for (const auto& entry : BODY_COLOURS)
        if (entry.code == body.objectCode &&
            std::find(codesUsed.begin(), codesUsed.end(), body.objectCode) == codesUsed.end()) {
            codesUsed.push_back(body.objectCode);
            return entry.colour;
        }
    return PALETTE[index % PALETTE.size()];
}

// The tracks, then in order of importance for the room left: the --on marks,
// the bodies' names, the dates.
void drawTracks(ChartWriter& w, const StrContents& contents, const std::vector<Track>& tracks,
                const ChartRequest& request, ChartDrawing& drawing) {
    const double tick = 4.0 * w.style().starScale;
    // These factors must match the stylesheet's .body-name, .on-label and .date sizes, since the
    // boxes are measured here and the text is sized there.
    const double nameSize = w.style().font * 1.1, dateSize = w.style().font * 0.82;
    const ChartPoints chart = drawTrackLines(w, contents, tracks, tick);
    // Labels go in a group of their own, without the clip path of the tracks' group, so the plot's
    // edge doesn't cut them.
    w.svg() += "<g class=\"track-labels\">\n";
    if (request.onJulianDay) drawOnMarks(w, contents, tracks, request, nameSize, drawing);
    drawBodyNames(w, tracks, chart, tick, nameSize);
    drawDates(w, contents, tracks, chart, request, tick, dateSize);
    w.svg() += "</g>\n";
}

}  // namespace strtools::chart
