#include "tools/strchart/StarChart.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>

#include "astro/Constants.h"
#include "astro/Elementary.h"
#include "tools/strchart/BodyTracks.h"
#include "tools/strchart/ChartField.h"
#include "tools/strchart/ChartLayer.h"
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

// The colours of the two kinds of chart: dark on white for print; at night
// red on black only, which keeps the eye's adaptation to the dark.
struct Palette {
    const char *ink, *paper, *faint, *grid, *figure, *text, *ecliptic, *deepSky, *credit;
    const char *horizon, *moonLit, *moonDark, *glare;
};
constexpr Palette DAY{"#000000", "#ffffff", "#b8b8b8", "#c8c8c8", "#6a8fb8", "#202020", "#c89000",
                      "#b02020", "#606060", "#2e7d32", "#fff3b0", "#8c8c8c", "#b89c00"};
constexpr Palette NIGHT{"#ff3a2e", "#000000", "#5a1410", "#3c0c0a", "#7a1c16", "#c8342a", "#6e1e10",
                        "#b02a22", "#8a2a22", "#d0402f", "#ff6a58", "#3c0c0a", "#8a2a22"};

std::string styleSheet(bool night, const Style& s) {
    const Palette& c = night ? NIGHT : DAY;
    const auto px = [&](double factor) { return num(s.font * factor) + "px"; };
    const std::string paper = c.paper, text = c.text;
    std::string css = "<style>\n";
    css += "text { font-family: 'DejaVu Sans', sans-serif; fill: " + text + "; }\n";
    css += ".paper { fill: " + paper + "; }\n";
    css += ".frame { fill: none; stroke: " + text + "; stroke-width: 1; }\n";
    css += ".grid path { fill: none; stroke: " + std::string(c.grid) + "; stroke-width: 0.6; }\n";
    css += ".grid path.equator { stroke-width: 1.1; }\n";
    css += ".axis { font-size: " + px(0.9) + "; }\n";
    css += ".ecliptic { fill: none; stroke: " + std::string(c.ecliptic) + "; stroke-width: 0.9; stroke-dasharray: 6 4; }\n";
    css += ".boundaries path { fill: none; stroke: " + std::string(c.faint) + "; stroke-width: 0.7; stroke-dasharray: 2 3; }\n";
    css += ".figures path { fill: none; stroke: " + std::string(c.figure) + "; stroke-width: 0.9; stroke-opacity: 0.8; }\n";
    css += ".constellation { font-size: " + px(1.05) + "; fill: " + c.figure + "; }\n";
    css += ".stars circle { fill: " + std::string(c.ink) + "; stroke: " + paper + "; stroke-width: 0.5; }\n";
    css += ".star-name { font-size: " + px(0.85) + "; font-style: italic; }\n";
    css += ".deep-sky * { fill: none; stroke: " + std::string(c.deepSky) + "; stroke-width: 0.9; }\n";
    css += ".deep-sky .dashed { stroke-dasharray: 2 1.5; }\n";
    css += ".dso-name { font-size: " + px(0.8) + "; fill: " + c.deepSky + "; }\n";
    css += ".track, .legend-line { fill: none; stroke-width: 1.6; stroke-linejoin: round; stroke-linecap: round; }\n";
    css += ".track.faint { stroke-opacity: 0.35; }\n";
    css += ".tick { stroke-width: 1.2; }\n";
    css += ".tick.faint { stroke-opacity: 0.35; }\n";
    css += ".horizon path { fill: none; stroke: " + std::string(c.horizon) + "; }\n";
    css += ".horizon-line { stroke-width: 1.5; }\n";
    css += ".horizon-below { stroke-width: 0.8; }\n";
    css += ".horizon-point { fill: " + std::string(c.horizon) + "; }\n";
    css += ".horizon-label { font-size: " + px(0.9) + "; font-weight: bold; fill: " + c.horizon + "; }\n";
    css += ".moon-glare { fill: none; stroke: " + std::string(c.glare) + "; stroke-width: 2.6; stroke-opacity: 0.5; }\n";
    css += ".glare-label { font-size: " + px(0.85) + "; font-style: italic; fill: " + c.glare + "; }\n";
    css += ".moon-dark { fill: " + std::string(c.moonDark) + "; }\n";
    css += ".moon-lit { fill: " + std::string(c.moonLit) + "; }\n";
    css += ".moon-limb { fill: none; stroke: " + text + "; stroke-width: 0.8; }\n";
    css += ".moon.below { opacity: 0.45; }\n";
    css += ".moon-label { font-size: " + px(0.95) + "; font-weight: bold; }\n";
    css += ".marker { fill: none; stroke-width: 1.1; }\n";
    css += ".marker.filled { fill: inherit; }\n";
    css += ".leader { fill: none; stroke-width: 0.6; }\n";
    css += ".body-name { font-size: " + px(1.1) + "; font-weight: bold; }\n";
    css += ".on-mark { fill: none; stroke-width: 1.8; }\n";
    css += ".on-label { font-size: " + px(1.1) + "; font-weight: bold; }\n";
    css += ".date { font-size: " + px(0.82) + "; }\n";
    css += ".title { font-size: " + px(1.45) + "; font-weight: bold; }\n";
    css += ".subtitle, .credit, .scale-bar text, .magnitude-key text, .legend text { font-size: " + px(0.85) + "; }\n";
    css += ".credit { fill: " + std::string(c.credit) + "; }\n";
    css += ".scale-bar path { fill: none; stroke: " + text + "; stroke-width: 1.2; }\n";
    css += ".magnitude-key circle { fill: " + std::string(c.ink) + "; }\n";
    css += ".compass path { fill: none; stroke: " + text + "; stroke-width: 1; }\n";
    css += ".compass text { font-size: " + px(0.85) + "; font-weight: bold; }\n";
    css += "</style>\n";
    return css;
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

// The faintest star drawn, to the tenth above it: what the chart does show,
// never the limit asked for when the catalogue cannot reach it.
std::string starsText(const std::vector<CatalogueStar>& drawn) {
    if (drawn.empty()) return "no stars in the field";
    float faintest = -30;
    for (const CatalogueStar& s : drawn) faintest = std::max(faintest, s.magnitude);
    char text[48];
    std::snprintf(text, sizeof text, "stars to magnitude %.1f", std::ceil(faintest * 10 - 1e-6) / 10);
    return text;
}

// The bodies (the first four by name), their dates, the field, the faintest
// star drawn and the projection, from baseline titleTop down, then what the
// layers add.
void drawTitleBlock(std::string& svg, const Field& field, const Style& style, const std::vector<Track>& tracks,
                    const ChartRequest& request, const std::vector<std::string>& layerLines, const std::string& stars,
                    double titleTop) {
    std::string names, firstDate, lastDate;
    double firstJd = INFINITY, lastJd = -INFINITY;
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        if (i < 4) names += (i ? ", " : "") + cp437Text(tracks[i].body->name);
        for (std::size_t k = 0; k < tracks[i].shown.size(); ++k) {
            const double jd = tracks[i].julianDays[k];
            const std::string date = dateText(tracks[i].body->instants[tracks[i].shown[k]], true);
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
    subtitle += "field " + fieldText(field) + (stars.empty() ? std::string() : "  \xC2\xB7  " + stars) +
                "  \xC2\xB7  " +
                (field.mercator() ? std::string("Mercator band (conformal)")
                                  : "stereographic, centre " + std::string(centreText) + " " +
                                        decText(std::round(field.projection.centreDec * 60) / 60)) +
                "  \xC2\xB7  J2000.0  \xC2\xB7  " + asciiOnly(request.title);
    svg += "<text class=\"subtitle\" x=\"" + num(field.left) + "\" y=\"" + num(titleTop + style.font * 1.6) + "\">" +
           xmlEscape(subtitle) + "</text>\n";
    double y = titleTop + style.font * 3.0;
    for (const std::string& line : layerLines) {
        svg += "<text class=\"subtitle layer\" x=\"" + num(field.left) + "\" y=\"" + num(y) + "\">" +
               xmlEscape(line) + "</text>\n";
        y += style.font * 1.4;
    }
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
    const std::vector<ChartFile> files{{request.title, contents}};
    const StarSource stars(sky != nullptr && sky->has(SkyPart::Stars) ? &sky->stars : nullptr, nullptr);
    return renderStarChart(files, request, sky, stars);
}

ChartDrawing renderStarChart(const std::vector<ChartFile>& files, const ChartRequest& request, const SkyData* sky,
                             const StarSource& stars) {
    ChartDrawing drawing;
    std::vector<BodyTrack> bodies;
    for (std::size_t f = 0; f < files.size(); ++f) {
        std::vector<BodyTrack> ofFile = groupIntoBodies(files[f].contents, f);
        bodies.insert(bodies.end(), ofFile.begin(), ofFile.end());
    }
    const auto asked = [&](const BodyTrack& body) {
        if (request.bodyNames.empty()) return true;
        for (const std::string& name : request.bodyNames)
            if (bodyNameMatches(cp437Text(body.name), name)) return true;
        return false;
    };
    // The records of a body within the dates asked for.
    const auto trackOf = [&](const BodyTrack& body) {
        Track track{&body, {}, {}, {}, {}, cp437Text(body.name)};
        for (std::size_t i = 0; i < body.records.size(); ++i) {
            const double jd = body.julianDay(i);
            if ((request.fromJulianDay && !(jd >= *request.fromJulianDay)) ||
                (request.toJulianDay && !(jd <= *request.toJulianDay)))
                continue;
            double ra = std::fmod(rightAscensionHours(body.record(i)) * 15, 360.0);
            if (ra < 0) ra += 360;
            track.shown.push_back(i);
            track.points.push_back({ra, declinationDegrees(body.record(i))});
            track.julianDays.push_back(jd);
        }
        return track;
    };
    std::vector<Track> tracks;
    std::map<std::string, int> nameCount;
    for (const BodyTrack& body : bodies) {
        if (!asked(body)) continue;
        Track track = trackOf(body);
        // A body with no record in the dates asked for is left off the chart and the legend.
        if (track.shown.empty()) {
            drawing.notes.push_back(cp437Text(body.name) + " (" + files[body.fileIndex].name +
                                    ") has no records between the --from and --to dates");
            continue;
        }
        tracks.push_back(std::move(track));
        ++nameCount[body.name];
    }
    std::vector<const BodyTrack*> drawnBodies;
    for (Track& track : tracks) {
        drawnBodies.push_back(track.body);
        if (nameCount[track.body->name] > 1 && files.size() > 1)
            track.legendName += " (" + files[track.body->fileIndex].name + ")";
    }
    const std::vector<TrackStyle> styles = trackStyles(drawnBodies, request.night);
    for (std::size_t i = 0; i < tracks.size(); ++i) tracks[i].style = styles[i];

    // What the field is fitted to (the tracks drawn, or the body to centre
    // on, drawn or not), and about which centre.
    std::vector<SkyVertex> fitPoints;
    std::optional<SkyVertex> centre = request.centre;
    const BodyTrack* centreBody = nullptr;
    if (!request.centreBody.empty()) {
        for (const BodyTrack& body : bodies)
            if (bodyNameIs(cp437Text(body.name), request.centreBody)) centreBody = centreBody ? centreBody : &body;
        for (const BodyTrack& body : bodies)
            if (!centreBody && bodyNameMatches(cp437Text(body.name), request.centreBody)) centreBody = &body;
    }
    if (centreBody != nullptr) {
        const Track track = trackOf(*centreBody);
        fitPoints = track.points;
        if (request.centreJulianDay) {
            SkyVertex at{};
            if (positionOn(*centreBody, *request.centreJulianDay, at.ra, at.dec))
                centre = at;
            else
                drawing.notes.push_back(cp437Text(centreBody->name) +
                                        " has no position on the --centre date; centred on its track");
        }
    } else {
        for (const Track& t : tracks) fitPoints.insert(fitPoints.end(), t.points.begin(), t.points.end());
    }

    const bool page = request.pageWidth > 0 && request.pageHeight > 0;
    const Style style{page ? 7.5 : 11.0, page ? 0.75 : 1.0};
    std::vector<std::string> layerLines;
    for (const ChartLayer* layer : request.layers) {
        const std::vector<std::string> lines = layer->titleLines(drawnBodies);
        layerLines.insert(layerLines.end(), lines.begin(), lines.end());
    }
    const double titleHeight = style.font * (4.4 + 1.4 * static_cast<double>(layerLines.size()));
    const double sideRoom = style.font * 4.6;
    const double width = page ? request.pageWidth : FREE_WIDTH;
    PlotSpace space{};
    space.left = (page ? PAGE_MARGIN : 0) + sideRoom;
    space.top = (page ? PAGE_MARGIN : 10) + titleHeight;
    space.width = page ? width - 2 * (PAGE_MARGIN + sideRoom) : FREE_PLOT_WIDTH;
    if (!page) space.left = (width - space.width) / 2;
    std::string unused;
    const double legendHeight = drawLegend(unused, style, tracks, space.left, space.width, 0, false);
    const double footHeight = style.font * 4.2 + legendHeight;
    space.height = page ? request.pageHeight - 2 * PAGE_MARGIN - titleHeight - footHeight : 0;
    space.minAspect = 0.55;
    space.maxAspect = 1.0;
    const Field field = fitField(request, fitPoints, centre, space);
    const double height = page ? request.pageHeight : field.top + field.height + footHeight + 10;
    double limit = request.magLimit ? *request.magLimit : defaultMagnitudeLimit(field);
    // Unasked, never deeper than the deeper catalogue is complete.
    if (!request.magLimit && stars.deep()) limit = std::min(limit, stars.completeTo());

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
    }
    if (!stars.empty()) drawn = drawStars(writer, stars, limit);
    for (const ChartLayer* layer : request.layers) layer->drawUnderTracks(writer);
    drawCompass(writer);
    const TrackGeometry geometry = drawTrackLines(writer, tracks, request);
    // The brightest stars are what a user finds the field by: their names
    // before the tracks' labels, which may go farther out.
    std::vector<std::int32_t> named;
    if (sky != nullptr) drawStarNames(writer, *sky, drawn, limit, 3, named);
    DatedRecords dated = drawTrackLabels(writer, tracks, geometry, request, drawing);
    if (sky != nullptr) drawStarNames(writer, *sky, drawn, limit, static_cast<std::size_t>(-1), named);
    drawOtherDates(writer, tracks, geometry, request, std::move(dated));
    if (sky != nullptr) {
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

    drawTitleBlock(svg, field, style, tracks, request, layerLines, stars.empty() ? std::string() : starsText(drawn),
                   (page ? PAGE_MARGIN : 10) + style.font * 1.5);

    const double legendTop = field.top + field.height + style.font * 1.9;
    drawLegend(svg, writer.style(), tracks, field.left, field.width, legendTop, true);
    const double footY = legendTop + legendHeight + style.font * 0.9;
    drawScaleBar(svg, field, field.left, footY, style.font);
    if (!stars.empty()) drawMagnitudeKey(svg, writer.style(), field.left + field.width, footY, limit);
    std::string credit = stars.credit();
    if (sky != nullptr && (sky->has(SkyPart::Names) || sky->has(SkyPart::Figures) || sky->has(SkyPart::DeepSky)))
        credit += std::string(credit.empty() ? "" : " ") +
                  "Star names, constellations and deep-sky objects: d3-celestial \xC2\xA9 2015 Olaf Frohn, "
                  "BSD-3-Clause licence.";
    if (credit.empty()) credit = "No sky files were found: the tracks are drawn without stars.";
    svg += "<text class=\"credit\" x=\"" + num(field.left) + "\" y=\"" + num(footY + style.font * 1.5) + "\">" +
           xmlEscape(credit) + "</text>\n";
    svg += "</svg>\n";
    drawing.svg = std::move(svg);
    return drawing;
}

}  // namespace strtools
