// What the finder chart tests measure a chart with, written apart from the
// chart's code: the star file read record by record as its layout says, a
// stereographic projection by rotating unit vectors, and the labels' boxes.
#pragma once

#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "SvgTree.h"

namespace chartchecks {

constexpr double DEG = 3.14159265358979323846 / 180.0;

struct Star {
    std::int32_t hip;
    double ra, dec, magnitude;
};

inline std::int64_t littleEndian(const std::vector<char>& b, std::size_t at, int size) {
    std::uint64_t v = 0;
    for (int i = 0; i < size; ++i) v |= std::uint64_t{static_cast<unsigned char>(b[at + i])} << (8 * i);
    if (size == 2) return static_cast<std::int16_t>(v);
    return static_cast<std::int32_t>(v);
}

// Every star of data/sky-stars.bin, in file order, without its index.
inline const std::vector<Star>& catalogue() {
    static const std::vector<Star> stars = [] {
        std::ifstream in(VELORBIS_SOURCE_DIR "/data/sky-stars.bin", std::ios::binary);
        const std::vector<char> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::vector<Star> out;
        // A 16-byte header (magic, body size, checksum), then the body.
        if (b.size() < 24 || std::memcmp(b.data(), "VLSTARS2", 8) != 0) return out;
        const auto count = static_cast<std::size_t>(static_cast<std::uint32_t>(littleEndian(b, 16, 4)));
        const auto bands = static_cast<std::size_t>(static_cast<std::uint16_t>(littleEndian(b, 20, 2)));
        std::size_t cells = 0;
        for (std::size_t i = 0; i < bands; ++i) cells += static_cast<std::uint16_t>(littleEndian(b, 24 + 2 * i, 2));
        std::size_t at = 24 + 2 * bands + 4 * (cells + 1);
        for (std::size_t i = 0; i < count && at + 16 <= b.size(); ++i, at += 16)
            out.push_back({static_cast<std::int32_t>(littleEndian(b, at + 8, 4)), littleEndian(b, at, 4) * 1e-6,
                           littleEndian(b, at + 4, 4) * 1e-6, littleEndian(b, at + 12, 2) / 100.0});
        return out;
    }();
    return stars;
}

// Stereographic projection by rotation: the unit vector of the direction in
// the frame of the centre (east, north, out), then x = 2 e / (1 + o).
inline bool stereographic(double ra0, double dec0, double ra, double dec, double& x, double& y) {
    const double u[3] = {std::cos(dec * DEG) * std::cos(ra * DEG), std::cos(dec * DEG) * std::sin(ra * DEG),
                         std::sin(dec * DEG)};
    const double out[3] = {std::cos(dec0 * DEG) * std::cos(ra0 * DEG), std::cos(dec0 * DEG) * std::sin(ra0 * DEG),
                           std::sin(dec0 * DEG)};
    const double east[3] = {-std::sin(ra0 * DEG), std::cos(ra0 * DEG), 0};
    const double north[3] = {out[1] * east[2] - out[2] * east[1], out[2] * east[0] - out[0] * east[2],
                             out[0] * east[1] - out[1] * east[0]};
    const auto dot = [&](const double* a) { return a[0] * u[0] + a[1] * u[1] + a[2] * u[2]; };
    const double o = dot(out);
    if (o <= -0.9) return false;
    x = 2 * dot(east) / (1 + o);
    y = 2 * dot(north) / (1 + o);
    return true;
}

inline double separation(double ra1, double dec1, double ra2, double dec2) {
    const double c = std::sin(dec1 * DEG) * std::sin(dec2 * DEG) +
                     std::cos(dec1 * DEG) * std::cos(dec2 * DEG) * std::cos((ra1 - ra2) * DEG);
    const double s = std::hypot(std::cos(dec2 * DEG) * std::sin((ra2 - ra1) * DEG),
                                std::cos(dec1 * DEG) * std::sin(dec2 * DEG) -
                                    std::sin(dec1 * DEG) * std::cos(dec2 * DEG) * std::cos((ra2 - ra1) * DEG));
    return std::atan2(s, c) / DEG;
}

// The frame of a chart and what it says of its projection.
struct Frame {
    double left, top, width, height;
    std::string projection;
    double centreRa, centreDec, scale, planeX, planeY, magLimit;

    // Chart point of a direction on a stereographic chart.
    bool toChart(double ra, double dec, double& x, double& y) const {
        double px = 0, py = 0;
        if (!stereographic(centreRa, centreDec, ra, dec, px, py)) return false;
        x = left + width / 2 - (px - planeX) * scale;
        y = top + height / 2 - (py - planeY) * scale;
        return true;
    }
};

inline Frame frameOf(const svgtree::Document& doc) {
    const auto frames = doc.root->all("rect", "frame");
    EXPECT_EQ(frames.size(), 1u);
    if (frames.empty()) return {};
    const auto* f = frames[0];
    Frame frame{std::stod(f->attribute("x")),
                std::stod(f->attribute("y")),
                std::stod(f->attribute("width")),
                std::stod(f->attribute("height")),
                f->attribute("data-projection"),
                std::stod(f->attribute("data-centre-ra")),
                std::stod(f->attribute("data-centre-dec")),
                std::stod(f->attribute("data-scale")),
                0,
                0,
                std::stod(f->attribute("data-mag-limit"))};
    std::istringstream(f->attribute("data-plane-centre")) >> frame.planeX >> frame.planeY;
    return frame;
}

struct Box {
    double left, top, right, bottom;
    std::string text;
};

// The font size (px), weight and slant the chart's style sheet gives a class of text.
struct TextFont {
    double size = 0;
    bool bold = false, italic = false;
};
inline TextFont fontOf(const svgtree::Document& doc, const std::string& cls) {
    TextFont font;
    const auto styles = doc.root->all("style");
    if (styles.empty()) return font;
    const std::string& css = styles[0]->text;
    const std::size_t rule = css.find("." + cls + " {");
    if (rule == std::string::npos) return font;
    const std::string body = css.substr(rule, css.find('}', rule) - rule);
    const std::size_t size = body.find("font-size: ");
    if (size != std::string::npos) font.size = std::stod(body.substr(size + 11));
    font.bold = body.find("font-weight: bold") != std::string::npos;
    font.italic = body.find("font-style: italic") != std::string::npos;
    return font;
}

// The advance of text in DejaVu Sans as cairo sets it, unhinted.
inline double measuredWidth(const std::string& text, const TextFont& font) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    cairo_t* cr = cairo_create(surface);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(cr, options);
    cairo_select_font_face(cr, "DejaVu Sans", font.italic ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
                           font.bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, font.size);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text.c_str(), &extents);
    cairo_font_options_destroy(options);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return extents.x_advance;
}

// Every text with a box (dates, names, designations). Each box must begin at
// its text, hold its baseline and its font's height, and be as wide as the
// text is when set in the chart's font, so that boxes apart mean texts apart.
inline std::vector<Box> labelBoxes(const svgtree::Document& doc) {
    std::vector<Box> boxes;
    for (const auto* text : doc.root->all("text")) {
        const std::string box = text->attribute("data-box");
        if (box.empty()) continue;
        Box b{};
        std::istringstream(box) >> b.left >> b.top >> b.right >> b.bottom;
        b.text = text->text;
        const TextFont font = fontOf(doc, text->attribute("class"));
        EXPECT_GT(font.size, 4.0) << text->attribute("class");
        const double x = std::stod(text->attribute("x")), y = std::stod(text->attribute("y"));
        EXPECT_NEAR(x, b.left, 0.11) << b.text;
        EXPECT_GE(y - b.top, 0.93 * font.size - 0.11) << b.text;     // DejaVu's ascent
        EXPECT_GE(b.bottom - y, 0.24 * font.size - 0.11) << b.text;  // and descent
        EXPECT_GE(b.right - b.left, measuredWidth(b.text, font) - 0.11) << b.text;
        boxes.push_back(b);
    }
    return boxes;
}

inline void expectNoTwoOverlap(const std::vector<Box>& boxes) {
    std::size_t overlaps = 0;
    for (std::size_t i = 0; i < boxes.size(); ++i)
        for (std::size_t j = i + 1; j < boxes.size(); ++j) {
            const Box &a = boxes[i], &b = boxes[j];
            // A tenth of a unit is the rounding of the written numbers.
            if (a.left < b.right - 0.11 && b.left < a.right - 0.11 && a.top < b.bottom - 0.11 &&
                b.top < a.bottom - 0.11) {
                ADD_FAILURE() << "\"" << a.text << "\" overlaps \"" << b.text << "\"";
                if (++overlaps > 10) return;
            }
        }
}

}  // namespace chartchecks
