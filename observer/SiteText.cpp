#include "observer/SiteText.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <vector>

#include "astro/Constants.h"

namespace {

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// A decimal number, nothing else ("+" allowed).
bool readNumber(std::string_view text, double& value) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty() || text.front() == '+') return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || c == '.' || c == '-')) return false;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && std::isfinite(value);
}

bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// One angle in degrees: decimal, or degrees, minutes and seconds with their
// marks; a hemisphere letter (one of positive/negative) before or after.
bool readAngle(std::string_view text, char positive, char negative, double& degrees) {
    text = trimmed(text);
    int sign = 1;
    bool hemisphere = false;
    auto takeLetter = [&](char c) {
        const char upper = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
        if (upper == positive || upper == negative) {
            sign = upper == negative ? -1 : 1;
            hemisphere = true;
            return true;
        }
        return false;
    };
    if (!text.empty() && takeLetter(text.back())) text = trimmed(text.substr(0, text.size() - 1));
    else if (!text.empty() && takeLetter(text.front())) text = trimmed(text.substr(1));
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        if (hemisphere) return false;
        sign = text.front() == '-' ? -1 : 1;
        text = trimmed(text.substr(1));
    }
    // Numbers and the marks after them.
    static constexpr std::string_view MARKS[3][4] = {{"°", "d", ":", "º"}, {"'", "′", "m", ":"}, {"\"", "″", "s", ""}};
    double parts[3] = {0, 0, 0};
    int count = 0;
    while (!text.empty()) {
        if (count == 3) return false;
        std::size_t end = 0;
        while (end < text.size() && ((text[end] >= '0' && text[end] <= '9') || text[end] == '.')) ++end;
        if (end == 0 || !readNumber(text.substr(0, end), parts[count])) return false;
        text = trimmed(text.substr(end));
        bool marked = false;
        for (std::string_view mark : MARKS[count]) {
            if (!mark.empty() && startsWith(text, mark)) {
                text = trimmed(text.substr(mark.size()));
                marked = true;
                break;
            }
        }
        ++count;
        // Only the last number may go without its mark.
        if (!marked && !text.empty()) return false;
    }
    if (count == 0) return false;
    if (count > 1 && (parts[0] != std::floor(parts[0]) || parts[1] >= 60 || parts[2] >= 60)) return false;
    if (count > 2 && parts[1] != std::floor(parts[1])) return false;
    degrees = sign * (parts[0] + parts[1] / 60 + parts[2] / 3600);
    return true;
}

std::vector<std::string_view> splitSiteParts(std::string_view text) {
    std::vector<std::string_view> parts;
    std::size_t begin = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == ',' || text[i] == '/') {
            parts.push_back(text.substr(begin, i - begin));
            begin = i + 1;
        }
    }
    return parts;
}

std::string degreesText(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

}  // namespace

SiteRead readSiteCoordinates(std::string_view text) {
    SiteRead read;
    if (text.find(',') == std::string_view::npos && text.find('/') == std::string_view::npos) {
        read.notCoordinates = true;
        read.why = "not coordinates";
        return read;
    }
    const std::vector<std::string_view> parts = splitSiteParts(text);
    if (parts.size() < 2 || parts.size() > 3) {
        read.why = "the latitude and the longitude are needed, and a height may follow";
        return read;
    }
    double latitude = 0, longitude = 0, height = 0;
    if (!readAngle(parts[0], 'N', 'S', latitude)) {
        read.why = "the latitude \"" + std::string(trimmed(parts[0])) + "\" is not an angle";
        return read;
    }
    if (!readAngle(parts[1], 'E', 'W', longitude)) {
        read.why = "the longitude \"" + std::string(trimmed(parts[1])) + "\" is not an angle";
        return read;
    }
    if (parts.size() == 3) {
        std::string_view h = trimmed(parts[2]);
        if (!h.empty() && h.back() == 'm') h = trimmed(h.substr(0, h.size() - 1));
        if (!readNumber(h, height)) {
            read.why = "the height \"" + std::string(trimmed(parts[2])) + "\" is not a number of metres";
            return read;
        }
    }
    if (!(std::fabs(latitude) <= 90)) {
        read.why = "the latitude " + degreesText(latitude) + "° is beyond ±90°";
        return read;
    }
    if (!(std::fabs(longitude) <= 180)) {
        read.why = "the longitude " + degreesText(longitude) + "° is beyond ±180°";
        return read;
    }
    if (!(height >= SITE_LOWEST_METRES && height <= SITE_HIGHEST_METRES)) {
        read.why = "the height " + degreesText(height) + " m is outside -500 to 9000 m";
        return read;
    }
    read.ok = true;
    read.site = {latitude * DEGREE_TO_RAD, longitude * DEGREE_TO_RAD, height};
    return read;
}

bool validSiteName(std::string_view name) {
    if (name.empty() || name.size() > 40) return false;
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                        c == '_' || c == '.' || c == '+';
        if (!ok) return false;
    }
    return (name.front() >= 'a' && name.front() <= 'z') || (name.front() >= 'A' && name.front() <= 'Z');
}

std::string siteText(const Site& site) {
    char text[96];
    std::snprintf(text, sizeof text, "%.6f,%.6f,%.0f", site.latitude * DEGREES_PER_RADIAN,
                  site.longitude * DEGREES_PER_RADIAN, site.height);
    return text;
}
