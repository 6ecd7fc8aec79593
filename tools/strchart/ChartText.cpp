#include "tools/strchart/ChartText.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "console/CodePage437.h"

namespace strtools::chart {

namespace {

constexpr std::array<const char*, 12> MONTHS = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

}  // namespace

void appendNumber(std::string& out, double value) {
    // One decimal is a tenth of a unit: far below what a printer or screen shows.
    long tenths = std::lround(value * 10.0);
    if (tenths < 0) {
        out += '-';
        tenths = -tenths;
    }
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, tenths / 10).ptr;
    out.append(digits, end);
    if (tenths % 10 != 0) {
        out += '.';
        out += static_cast<char>('0' + tenths % 10);
    }
}

std::string num(double value) {
    std::string out;
    appendNumber(out, value);
    return out;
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

// Label bytes are CP437 (a control byte becomes its screen glyph, never a character XML forbids).
std::string cp437Text(std::string_view cp437) { return cp437ToUtf8(std::string(cp437)); }

std::string asciiOnly(std::string_view text) {
    std::string out;
    for (const char c : text) out += (c >= 0x20 && c < 0x7F) ? c : '?';
    return out;
}

std::size_t characterCount(std::string_view utf8) {
    std::size_t count = 0;
    for (const char c : utf8) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return count;
}

bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

std::string dateText(const LabelParts& parts, bool withYear) {
    if (parts.date.empty()) return {};
    std::string text = std::to_string(parts.day) + " " + MONTHS[static_cast<std::size_t>(parts.month - 1)];
    if (withYear) text += " " + std::to_string(parts.year);
    return text;
}

std::string raText(double degrees, double stepMinutes) {
    long minutes = std::lround(std::fmod(degrees / 15.0 * 60.0 + 1440.0 * 4, 1440.0) * 10) / 10;
    if (minutes >= 1440) minutes -= 1440;
    char text[24];
    if (stepMinutes >= 60 || minutes % 60 == 0)
        std::snprintf(text, sizeof text, "%ldh", minutes / 60);
    else
        std::snprintf(text, sizeof text, "%ldh%02ldm", minutes / 60, minutes % 60);
    return text;
}

std::string decText(double degrees) {
    const long arcmin = std::lround(degrees * 60);
    const long whole = std::labs(arcmin) / 60, minutes = std::labs(arcmin) % 60;
    char text[32];
    const char sign = arcmin < 0 ? '-' : (arcmin > 0 ? '+' : ' ');
    if (minutes == 0)
        std::snprintf(text, sizeof text, "%c%ld\xC2\xB0", sign, whole);
    else
        std::snprintf(text, sizeof text, "%c%ld\xC2\xB0%02ld\xE2\x80\xB2", sign, whole, minutes);
    return sign == ' ' ? std::string(text + 1) : std::string(text);
}

std::string niceAngle(double degrees) {
    char text[32];
    if (degrees >= 1)
        std::snprintf(text, sizeof text, "%g\xC2\xB0", degrees);
    else
        std::snprintf(text, sizeof text, "%g\xE2\x80\xB2", std::round(degrees * 60));
    return text;
}

}  // namespace strtools::chart
