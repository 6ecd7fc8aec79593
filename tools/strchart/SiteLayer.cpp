#include "tools/strchart/SiteLayer.h"

#include <algorithm>

#include "tools/strchart/ChartText.h"
#include "tools/strchart/ChartWriter.h"

namespace strtools::chart {

namespace {

void line(ChartWriter& writer, const std::vector<SkyVertex>& points, const char* cls, const char* style) {
    if (points.size() < 2) return;
    std::string d;
    writer.skyPath(points, d);
    if (d.empty()) return;
    writer.svg() += "<path class=\"" + std::string(cls) + "\" clip-path=\"url(#plot)\" d=\"" + d + "\" " + style +
                    "/>\n";
}

}  // namespace

void SiteLayer::drawUnderTracks(ChartWriter& writer) const {
    const Field& field = writer.field();
    const double font = writer.style().font;
    std::string& svg = writer.svg();
    line(writer, sky_.horizon, "horizon", "fill=\"none\" stroke=\"#5a7d2a\" stroke-width=\"2.2\"");
    line(writer, sky_.limit, "min-altitude",
         "fill=\"none\" stroke=\"#d7301f\" stroke-width=\"1.2\" stroke-dasharray=\"7 4\"");
    double x = 0, y = 0;
    for (const SiteSky::Named& cardinal : sky_.cardinals) {
        if (field.toChart(cardinal.at.ra, cardinal.at.dec, x, y) && field.inside(x, y))
            writer.label(x, y, 2, cardinal.text, font * 1.1, "cardinal", true, " style=\"fill:#5a7d2a\"");
    }
    if (!sky_.limit.empty() && !sky_.limitLabel.empty()) {
        // Named where the line first shows on the chart.
        for (const SkyVertex& p : sky_.limit) {
            if (field.toChart(p.ra, p.dec, x, y) && field.inside(x, y)) {
                writer.label(x, y, 2, sky_.limitLabel, font * 0.9, "min-altitude-label", false, " style=\"fill:#d7301f\"");
                break;
            }
        }
    }
    if (sky_.moon && field.toChart(sky_.moon->ra, sky_.moon->dec, x, y) && field.inside(x, y)) {
        const double r = std::max(4.0, sky_.moonRadius * field.unitsPerDegree());
        svg += "<circle class=\"moon\" cx=\"" + num(x) + "\" cy=\"" + num(y) + "\" r=\"" + num(r) +
               "\" fill=\"#f3e9b5\" stroke=\"#8a7a30\" stroke-width=\"1\"/>\n";
        writer.labels().addObstacle({x - r, y - r, x + r, y + r});
        if (!sky_.moonLabel.empty()) writer.label(x, y, r + 2, sky_.moonLabel, font, "moon-label", true, " style=\"fill:#8a7a30\"");
    }
    for (const SiteSky::Named& time : sky_.times) {
        if (!field.toChart(time.at.ra, time.at.dec, x, y) || !field.inside(x, y)) continue;
        writer.label(x, y, 3, time.text, font * 0.8, "time");
    }
    if (sky_.mark && field.toChart(sky_.mark->ra, sky_.mark->dec, x, y) && field.inside(x, y)) {
        svg += "<circle class=\"best-mark\" cx=\"" + num(x) + "\" cy=\"" + num(y) +
               "\" r=\"8\" fill=\"none\" stroke=\"#b2182b\" stroke-width=\"2\"/>\n";
        writer.labels().addObstacle({x - 8, y - 8, x + 8, y + 8});
        if (!sky_.markLabel.empty())
            writer.label(x, y, 9, sky_.markLabel, font * 1.05, "best-label", true, " style=\"fill:#b2182b\"", 3);
    }
}

}  // namespace strtools::chart
