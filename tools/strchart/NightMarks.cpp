#include "tools/strchart/NightMarks.h"

#include "tools/strchart/ChartText.h"
#include "tools/strchart/ChartWriter.h"

namespace strtools::chart {

void NightMarks::drawUnderTracks(ChartWriter& writer) const {
    const Field& field = writer.field();
    const double font = writer.style().font;
    if (sky_.limit.size() >= 2) {
        std::string d;
        writer.skyPath(sky_.limit, d);
        if (!d.empty())
            writer.svg() += "<path class=\"min-altitude\" clip-path=\"url(#plot)\" d=\"" + d +
                            "\" fill=\"none\" stroke=\"#d7301f\" stroke-width=\"1.2\" stroke-dasharray=\"7 4\"/>\n";
    }
    double x = 0, y = 0;
    // Named where the line first shows on the chart.
    for (const SkyVertex& p : sky_.limit) {
        if (!sky_.limitLabel.empty() && field.toChart(p.ra, p.dec, x, y) && field.inside(x, y)) {
            writer.label(x, y, 2, sky_.limitLabel, font * 0.9, "min-altitude-label", false, " style=\"fill:#d7301f\"");
            break;
        }
    }
    for (const NightMarkPlaces::Named& cardinal : sky_.cardinals)
        if (field.toChart(cardinal.at.ra, cardinal.at.dec, x, y) && field.inside(x, y))
            writer.label(x, y, 2, cardinal.text, font * 1.1, "cardinal", true, " style=\"fill:#4d7326\"");
    for (const NightMarkPlaces::Named& time : sky_.times)
        if (field.toChart(time.at.ra, time.at.dec, x, y) && field.inside(x, y))
            writer.label(x, y, 3, time.text, font * 0.8, "time");
}

}  // namespace strtools::chart
