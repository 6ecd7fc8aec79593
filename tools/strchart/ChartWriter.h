// What every layer of a finder chart draws with: the field, the sizes of
// text and discs, the SVG being written and the placer that keeps the labels
// apart.
#pragma once

#include <string>
#include <vector>

#include "tools/strchart/ChartField.h"
#include "tools/strchart/ChartText.h"
#include "tools/strchart/LabelPlacer.h"

namespace strtools::chart {

struct Style {
    double font;                    // base font size
    double starScale;               // disc radius factor
    double starLargest = 5.0;       // growth of the brightest disc over the faintest, less where stars crowd
    double starPerMagnitude = 0.6;  // growth per magnitude
};

class ChartWriter {
public:
    ChartWriter(const Field& field, const Style& style, std::string& svg)
        : field_(field),
          style_(style),
          svg_(svg),
          labels_({field.left + 1, field.top + 1, field.left + field.width - 1, field.top + field.height - 1}) {}

    LabelPlacer& labels() { return labels_; }

    // A polyline through sky points, cut where the projection has no image or
    // the line crosses a Mercator band's seam (opposite its centre); the
    // frame's clip path cuts the rest.
    void skyPath(const std::vector<SkyVertex>& points, std::string& d) const {
        bool pen = false;
        double lastX = 0;
        const double seam = field_.mercator() ? 3.141592653589793 * field_.scale : INFINITY;
        for (const auto& p : points) {
            double x = 0, y = 0;
            if (!field_.toChart(p.ra, p.dec, x, y)) {
                pen = false;
                continue;
            }
            const bool jump = pen && std::fabs(x - lastX) > seam;
            d += (!pen || jump) ? 'M' : 'L';
            appendNumber(d, x);
            d += ' ';
            appendNumber(d, y);
            d += ' ';
            pen = true;
            lastX = x;
        }
    }

    // Whether a line through the points may show on the plot at all.
    bool mayShow(const std::vector<SkyVertex>& points, const VisibleSky& sky) const {
        for (const auto& p : points) {
            const double d = std::remainder(p.ra - field_.projection.centreRa, 360.0) + field_.projection.centreRa;
            if (p.dec >= sky.decLo - 5 && p.dec <= sky.decHi + 5 && d >= sky.raLo - 10 && d <= sky.raHi + 10)
                return true;
        }
        return false;
    }

    // Text whose box was taken from the placer; the box goes with it so the chart can be checked.
    void text(const LabelBox& box, const std::string& cls, const std::string& utf8, const std::string& extra = "") {
        svg_ += "<text class=\"" + cls + "\" x=\"" + num(box.left) + "\" y=\"" +
                num(box.bottom - 0.22 * (box.bottom - box.top)) + "\" data-box=\"" + num(box.left) + " " +
                num(box.top) + " " + num(box.right) + " " + num(box.bottom) + "\"" + extra + ">" + xmlEscape(utf8) +
                "</text>\n";
    }

    double textWidth(const std::string& utf8, double size, bool bold = false) const {
        // A little more than the font's advances: a renderer that hints may round each glyph up to a whole pixel.
        return chart::textWidth(utf8, size, bold) * 1.02 + 0.45 * static_cast<double>(characterCount(utf8));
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

}  // namespace strtools::chart
