// What the finder chart tests measure a chart with, written apart from the
// chart's code: the star file read record by record as its layout says, a
// stereographic projection by rotating unit vectors, and the labels' boxes.
#pragma once

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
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

// Every star of Stellarium's zone files in folder (stars_0_0v0_8.cat ...
// stars_3_1v0_4.cat), read as their layout says: a zone's corners found
// from its number digit by digit (the face of the icosahedron, then which of
// the four parts at each subdivision), the star's offsets added along the
// zone's east and north axes at the tangent plane. Empty when the files are
// not there.
inline std::vector<Star> zoneFileStars(const std::string& folder) {
    using V = std::array<double, 3>;
    const auto add = [](V a, V b) { return V{a[0] + b[0], a[1] + b[1], a[2] + b[2]}; };
    const auto norm = [](V a) {
        const double l = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
        return V{a[0] / l, a[1] / l, a[2] / l};
    };
    const double g = (1 + std::sqrt(5.0)) / 2, b = 1 / std::sqrt(1 + g * g), a = b * g;
    const V corner[12] = {{a, -b, 0}, {a, b, 0}, {-a, b, 0}, {-a, -b, 0}, {0, a, -b}, {0, a, b},
                          {0, -a, b}, {0, -a, -b}, {-b, 0, a}, {b, 0, a}, {b, 0, -a}, {-b, 0, -a}};
    const int face[20][3] = {{1, 0, 10}, {0, 1, 9},  {0, 9, 6},   {9, 8, 6},  {0, 7, 10}, {6, 7, 0},  {7, 6, 3},
                             {6, 8, 3},  {11, 10, 7}, {7, 3, 11}, {3, 2, 11}, {2, 3, 8},  {10, 11, 4}, {2, 4, 11},
                             {5, 4, 2},  {2, 8, 5},  {4, 1, 10},  {4, 5, 1},  {5, 9, 1},  {8, 9, 5}};
    const auto corners = [&](int level, std::size_t zone, V& c0, V& c1, V& c2) {
        const std::size_t top = zone >> (2 * level);
        c0 = corner[face[top][0]], c1 = corner[face[top][1]], c2 = corner[face[top][2]];
        for (int l = level - 1; l >= 0; --l) {
            const V e0 = norm(add(c1, c2)), e1 = norm(add(c2, c0)), e2 = norm(add(c0, c1));
            switch ((zone >> (2 * l)) & 3) {
                case 0: c1 = e2, c2 = e1; break;
                case 1: c0 = e2, c2 = e0; break;
                case 2: c0 = e1, c1 = e0; break;
                default: c0 = e0, c1 = e1, c2 = e2;
            }
        }
    };
    std::vector<Star> out;
    for (const char* name : {"stars_0_0v0_8.cat", "stars_1_0v0_8.cat", "stars_2_0v0_8.cat", "stars_3_1v0_4.cat"}) {
        std::ifstream in(folder + name, std::ios::binary);
        const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (bytes.size() < 32) return {};
        const auto u32 = [&](std::size_t at) { return static_cast<std::uint32_t>(littleEndian(bytes, at, 4)); };
        const int type = static_cast<int>(u32(4)), level = static_cast<int>(u32(16));
        const double magMin = static_cast<std::int32_t>(u32(20)) / 1000.0;
        const double magStep = static_cast<double>(u32(24)) / u32(28) / 1000.0;
        const std::size_t zones = std::size_t{20} << (2 * level), size = type == 0 ? 28 : 10;
        // The largest offset of a corner from its centre, over every zone, fills the integers.
        std::vector<std::array<V, 3>> axes(zones);
        double scale = 0;
        for (std::size_t z = 0; z < zones; ++z) {
            V c0, c1, c2;
            corners(level, z, c0, c1, c2);
            const V c = norm(add(add(c0, c1), c2));
            const V e = norm(V{-c[1], c[0], 0});
            const V n{c[1] * e[2] - c[2] * e[1], c[2] * e[0] - c[0] * e[2], c[0] * e[1] - c[1] * e[0]};
            for (const V& k : {c0, c1, c2}) {
                const V d{k[0] - c[0], k[1] - c[1], k[2] - c[2]};
                const double m0 = d[0] * e[0] + d[1] * e[1] + d[2] * e[2], m1 = d[0] * n[0] + d[1] * n[1] + d[2] * n[2];
                const double f = 1 / std::sqrt(1 - m0 * m0 - m1 * m1);
                scale = std::max({scale, std::fabs(m0) * f, std::fabs(m1) * f});
            }
            axes[z] = {c, e, n};
        }
        scale /= type == 0 ? 2147483647.0 : 524287.0;
        std::size_t at = 32 + 4 * zones;
        for (std::size_t z = 0; z < zones; ++z)
            for (std::uint32_t i = 0, count = u32(32 + 4 * z); i < count; ++i, at += size) {
                std::int64_t x0, x1;
                std::int32_t hip = 0;
                int mag;
                if (type == 0) {
                    hip = static_cast<std::int32_t>(littleEndian(bytes, at, 4) << 8) >> 8;
                    x0 = littleEndian(bytes, at + 4, 4);
                    x1 = littleEndian(bytes, at + 8, 4);
                    mag = static_cast<unsigned char>(bytes[at + 13]);
                } else {
                    std::uint64_t bits = 0;
                    for (int k = 7; k >= 0; --k) bits = bits << 8 | static_cast<unsigned char>(bytes[at + k]);
                    const auto signed20 = [](std::uint64_t v) {
                        v &= 0xFFFFF;
                        return static_cast<std::int64_t>(v >= 0x80000 ? v - 0x100000 : v);
                    };
                    x0 = signed20(bits), x1 = signed20(bits >> 20);
                    mag = (static_cast<unsigned char>(bytes[at + 9]) >> 3) & 0x1F;
                }
                const auto& [c, e, n] = axes[z];
                const V p{c[0] + scale * (x0 * e[0] + x1 * n[0]), c[1] + scale * (x0 * e[1] + x1 * n[1]),
                          c[2] + scale * (x0 * e[2] + x1 * n[2])};
                double ra = std::atan2(p[1], p[0]) / DEG;
                if (ra < 0) ra += 360;
                out.push_back({hip, ra, std::atan2(p[2], std::hypot(p[0], p[1])) / DEG, magMin + magStep * mag});
            }
    }
    return out;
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


// A point and the derivative of a cubic piece at t (0..1).
inline std::pair<double, double> pointOf(const svgtree::Cubic& c, double t) {
    const double u = 1 - t;
    return {u * u * u * c.x0 + 3 * u * u * t * c.x1 + 3 * u * t * t * c.x2 + t * t * t * c.x3,
            u * u * u * c.y0 + 3 * u * u * t * c.y1 + 3 * u * t * t * c.y2 + t * t * t * c.y3};
}
inline std::pair<double, double> slopeOf(const svgtree::Cubic& c, double t) {
    const double u = 1 - t;
    return {3 * u * u * (c.x1 - c.x0) + 6 * u * t * (c.x2 - c.x1) + 3 * t * t * (c.x3 - c.x2),
            3 * u * u * (c.y1 - c.y0) + 6 * u * t * (c.y2 - c.y1) + 3 * t * t * (c.y3 - c.y2)};
}

// The angle in degrees between a tick and the curve it crosses, at the tick's middle.
inline double tickAngle(const svgtree::Node& tick, const std::vector<svgtree::Cubic>& curve) {
    const double x1 = std::stod(tick.attribute("x1")), y1 = std::stod(tick.attribute("y1"));
    const double x2 = std::stod(tick.attribute("x2")), y2 = std::stod(tick.attribute("y2"));
    const double mx = (x1 + x2) / 2, my = (y1 + y2) / 2;
    // The piece that starts or ends at the tick's middle.
    for (const auto& c : curve)
        for (const double t : {0.0, 1.0}) {
            const auto [px, py] = pointOf(c, t);
            if (std::hypot(px - mx, py - my) > 0.15) continue;
            const auto [dx, dy] = slopeOf(c, t);
            if (std::hypot(dx, dy) < 1e-9) continue;
            const double cosine = ((x2 - x1) * dx + (y2 - y1) * dy) / (std::hypot(x2 - x1, y2 - y1) * std::hypot(dx, dy));
            return std::acos(std::fabs(std::clamp(cosine, -1.0, 1.0))) / DEG;
        }
    return -1;  // no piece there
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
