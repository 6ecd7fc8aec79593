#include "tools/strchart/StarChart.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "astro/Constants.h"
#include "tools/strchart/BodyTracks.h"
#include "tools/strchart/ChartField.h"
#include "tools/strchart/ChartText.h"
#include "tools/strchart/ChartWriter.h"
#include "tools/strchart/SkyLayers.h"
#include "tools/strchart/TrackLayer.h"
#include "tools/strread/StrLabel.h"

namespace strtools {

namespace {

using namespace chart;

// A screen chart is 1200 units wide; a page chart is measured in points.
constexpr double FREE_WIDTH = 1200.0;
constexpr double FREE_PLOT_WIDTH = 1080.0;
constexpr double PAGE_MARGIN = 30.0;

void drawScaleBar(std::string& svg, const Field& f, double x, double y, double font) {
    static constexpr std::array<double, 15> LENGTHS = {1.0 / 60, 2.0 / 60, 5.0 / 60, 10.0 / 60, 0.25, 0.5, 1, 2,
                                                       5,        10,       15,       20,        30,   45,  60};
    const double perDegree = f.unitsPerDegree();
    double length = LENGTHS[0];
    for (const double l : LENGTHS)
        if (l * perDegree <= f.width / 5) length = l;
    const double w = length * perDegree;
    svg += "<g class=\"scale-bar\" data-degrees=\"" + std::to_string(length) + "\" data-length=\"" + std::to_string(w) +
           "\">";
    svg += "<path d=\"M" + num(x) + " " + num(y - 4) + " L" + num(x) + " " + num(y) + " L" + num(x + w) + " " + num(y) +
           " L" + num(x + w) + " " + num(y - 4) + "\"/>";
    svg += "<text x=\"" + num(x + w + 6) + "\" y=\"" + num(y + font * 0.3) + "\">" + niceAngle(length) +
           (f.mercator() ? " (at the middle declination)" : "") + "</text></g>\n";
}

std::string styleSheet(bool night, const Style& s) {
    const std::string ink = night ? "#e8e8f0" : "#000000", paper = night ? "#0a0e1a" : "#ffffff";
    const std::string faint = night ? "#55607a" : "#b8b8b8", grid = night ? "#34405a" : "#c8c8c8";
    const std::string figure = night ? "#4f7fb0" : "#6a8fb8", text = night ? "#c8cce0" : "#202020";
    const auto px = [&](double factor) { return num(s.font * factor) + "px"; };
    return "<style>\n"
           "text { font-family: 'DejaVu Sans', sans-serif; fill: " +
           text +
           "; }\n"
           ".paper { fill: " +
           paper +
           "; }\n"
           ".frame { fill: none; stroke: " +
           text +
           "; stroke-width: 1; }\n"
           ".grid path { fill: none; stroke: " +
           grid +
           "; stroke-width: 0.6; }\n"
           ".grid path.equator { stroke-width: 1.1; }\n"
           ".axis { font-size: " +
           px(0.9) +
           "; }\n"
           ".ecliptic { fill: none; stroke: #c89000; stroke-width: 0.9; stroke-dasharray: 6 4; }\n"
           ".boundaries path { fill: none; stroke: " +
           faint +
           "; stroke-width: 0.7; stroke-dasharray: 2 3; }\n"
           ".figures path { fill: none; stroke: " +
           figure +
           "; stroke-width: 0.9; stroke-opacity: 0.8; }\n"
           ".constellation { font-size: " +
           px(1.05) + "; fill: " + figure +
           "; }\n"
           ".stars circle { fill: " +
           ink + "; stroke: " + paper +
           "; stroke-width: 0.5; }\n"
           ".star-name { font-size: " +
           px(0.85) +
           "; font-style: italic; }\n"
           ".deep-sky * { fill: none; stroke: " +
           (night ? "#d06060" : "#b02020") +
           "; stroke-width: 0.9; }\n"
           ".deep-sky .dashed { stroke-dasharray: 2 1.5; }\n"
           ".dso-name { font-size: " +
           px(0.8) + "; fill: " + (night ? "#d06060" : "#b02020") +
           "; }\n"
           ".track { fill: none; stroke-width: 1.6; stroke-linejoin: round; }\n"
           ".tick { stroke-width: 1.2; }\n"
           ".body-name { font-size: " +
           px(1.1) +
           "; font-weight: bold; }\n"
           ".on-mark { fill: none; stroke-width: 1.8; }\n"
           ".on-label { font-size: " +
           px(1.1) +
           "; font-weight: bold; }\n"
           ".date { font-size: " +
           px(0.82) +
           "; }\n"
           ".title { font-size: " +
           px(1.45) +
           "; font-weight: bold; }\n"
           ".subtitle, .credit, .scale-bar text, .magnitude-key text { font-size: " +
           px(0.85) +
           "; }\n"
           ".credit { fill: " +
           (night ? "#8088a0" : "#606060") +
           "; }\n"
           ".scale-bar path { fill: none; stroke: " +
           text +
           "; stroke-width: 1.2; }\n"
           ".magnitude-key circle { fill: " +
           ink +
           "; }\n"
           ".compass path { fill: none; stroke: " +
           text +
           "; stroke-width: 1; }\n"
           ".compass text { font-size: " +
           px(0.85) +
           "; font-weight: bold; }\n"
           "</style>\n";
}

std::string fieldText(const Field& f) {
    char text[96];
    const double w = f.widthDegrees(), h = f.heightDegrees();
    std::snprintf(text, sizeof text,
                  w >= 10 ? "%.0f\xC2\xB0 \xC3\x97 %.0f\xC2\xB0" : "%.1f\xC2\xB0 \xC3\x97 %.1f\xC2\xB0", w, h);
    return text;
}

// N up and E to the left, in the top left corner, kept clear of labels.
void drawCompass(ChartWriter& writer) {
    const Field& field = writer.field();
    const Style& style = writer.style();
    std::string& svg = writer.svg();
    const double x = field.left + style.font * 3.2, y = field.top + style.font * 1.0, l = style.font * 2.2;
    svg += "<g class=\"compass\"><path d=\"M" + num(x) + " " + num(y + l) + " L" + num(x) + " " + num(y) + " M" +
           num(x) + " " + num(y + l) + " L" + num(x - l) + " " + num(y + l) + "\"/><text x=\"" +
           num(x - style.font * 0.35) + "\" y=\"" + num(y - 2) + "\">N</text><text x=\"" +
           num(x - l - style.font * 1.0) + "\" y=\"" + num(y + l + style.font * 0.35) + "\">E</text></g>\n";
    writer.labels().addObstacle(
        {x - l - style.font * 1.2, y - style.font * 1.2, x + style.font, y + l + style.font * 0.8});
}

// The bodies (the first four by name), their dates, the field, the limit and
// the projection, from baseline titleTop down.
void drawTitleBlock(std::string& svg, const Field& field, const Style& style, const StrContents& contents,
                    const std::vector<Track>& tracks, const ChartRequest& request, double limit, double titleTop) {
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
    svg += "<text class=\"title\" x=\"" + num(field.left) + "\" y=\"" + num(titleTop) + "\">" + xmlEscape(names) +
           "</text>\n";
    std::string subtitle = firstDate.empty() ? std::string() : firstDate + " \xE2\x80\x93 " + lastDate + "  \xC2\xB7  ";
    const double centreRaHours = field.projection.centreRa / 15;
    char centreText[64];
    std::snprintf(centreText, sizeof centreText, "%dh%02dm", static_cast<int>(centreRaHours),
                  static_cast<int>(std::fmod(centreRaHours * 60, 60)));
    subtitle += "field " + fieldText(field) + "  \xC2\xB7  stars to magnitude " + num(limit) + "  \xC2\xB7  " +
                (field.mercator() ? std::string("Mercator band (conformal)")
                                  : "stereographic, centre " + std::string(centreText) + " " +
                                        decText(std::round(field.projection.centreDec * 60) / 60)) +
                "  \xC2\xB7  J2000.0  \xC2\xB7  " + asciiOnly(request.title);
    svg += "<text class=\"subtitle\" x=\"" + num(field.left) + "\" y=\"" + num(titleTop + style.font * 1.6) + "\">" +
           xmlEscape(subtitle) + "</text>\n";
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
    std::vector<Track> allTracks, tracks;
    std::vector<std::int16_t> codesUsed;
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        Track track{&bodies[i], {}, bodyColour(bodies[i], i, codesUsed)};
        for (const std::size_t r : bodies[i].records) {
            double ra = std::fmod(rightAscensionHours(contents.records[r]) * 15, 360.0);
            if (ra < 0) ra += 360;
            track.points.push_back({ra, declinationDegrees(contents.records[r])});
        }
        if (request.bodyName.empty() || sameName(cp437Text(bodies[i].name), request.bodyName)) tracks.push_back(track);
        allTracks.push_back(std::move(track));
    }

    // What the field is fitted to (the tracks drawn, or the body to centre on, drawn or not), and about which centre.
    std::vector<SkyVertex> fitPoints;
    std::optional<SkyVertex> centre = request.centre;
    for (const Track& t : request.centreBody.empty() ? tracks : allTracks)
        if (request.centreBody.empty() || sameName(cp437Text(t.body->name), request.centreBody)) {
            fitPoints.insert(fitPoints.end(), t.points.begin(), t.points.end());
            if (!request.centreBody.empty() && request.centreJulianDay) {
                SkyVertex at;
                if (positionOn(contents, *t.body, *request.centreJulianDay, at.ra, at.dec))
                    centre = at;
                else
                    drawing.notes.push_back(cp437Text(t.body->name) +
                                            " has no position on the --centre date; centred on its track");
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
    svg += "width=\"" + num(width) + unit + "\" height=\"" + num(height) + unit + "\" viewBox=\"0 0 " + num(width) +
           " " + num(height) + "\">\n";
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
    drawCompass(writer);
    drawTracks(writer, contents, tracks, request, drawing);
    if (sky != nullptr) {
        drawStarNames(writer, *sky, drawn, limit);
        drawDeepSkyNames(writer, objects);
        drawConstellationNames(writer, *sky);
    }
    svg += "<rect class=\"frame\" x=\"" + num(field.left) + "\" y=\"" + num(field.top) + "\" width=\"" +
           num(field.width) + "\" height=\"" + num(field.height) + "\" data-projection=\"" +
           (field.mercator() ? "mercator" : "stereographic") + "\" data-centre-ra=\"" +
           std::to_string(field.projection.centreRa) + "\" data-centre-dec=\"" +
           std::to_string(field.projection.centreDec) + "\" data-scale=\"" + std::to_string(field.scale) +
           "\" data-plane-centre=\"" + std::to_string(field.cx) + " " + std::to_string(field.cy) +
           "\" data-mag-limit=\"" + num(limit) + "\"/>\n";

    drawTitleBlock(svg, field, style, contents, tracks, request, limit, (page ? PAGE_MARGIN : 10) + style.font * 1.5);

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
