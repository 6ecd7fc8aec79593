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

// Advance widths of DejaVu Sans (the sans-serif of a Debian machine) for the
// printable ASCII characters 32 to 126, in thousandths of an em, regular and
// bold (the oblique has the regular's), as cairo measures them.
constexpr std::array<short, 95> DEJAVU_SANS = {
    318, 401, 460, 838, 636, 950, 780, 275, 390, 390, 500, 838, 318, 361,  318, 337, 636, 636, 636,
    636, 636, 636, 636, 636, 636, 636, 337, 337, 838, 838, 838, 531, 1000, 684, 686, 698, 770, 632,
    575, 775, 752, 295, 295, 656, 557, 863, 748, 787, 603, 787, 695, 635,  611, 732, 684, 989, 685,
    611, 685, 390, 337, 390, 838, 500, 500, 613, 635, 550, 635, 615, 352,  635, 634, 278, 278, 579,
    278, 974, 634, 612, 635, 635, 411, 521, 392, 634, 592, 818, 592, 592,  525, 636, 337, 636, 838,
};
constexpr std::array<short, 95> DEJAVU_SANS_BOLD = {
    348, 456,  521, 838, 696, 1002, 872, 306, 457, 457, 523, 838, 380, 415,  380, 365, 696, 696,  696,
    696, 696,  696, 696, 696, 696,  696, 400, 400, 838, 838, 838, 580, 1000, 774, 762, 734, 830,  683,
    683, 821,  837, 372, 372, 775,  637, 995, 837, 850, 733, 850, 770, 720,  682, 812, 774, 1103, 771,
    724, 725,  457, 365, 457, 838,  500, 500, 675, 716, 593, 716, 678, 435,  716, 712, 343, 343,  665,
    343, 1042, 712, 687, 716, 716,  493, 595, 478, 712, 652, 924, 645, 652,  582, 712, 365, 712,  838,
};
// Any other character (Greek letters, accented ones): as wide as the widest of those.
constexpr double OTHER_CHARACTER_EM = 0.72;

}  // namespace

double textWidth(std::string_view utf8, double size, bool bold) {
    const auto& widths = bold ? DEJAVU_SANS_BOLD : DEJAVU_SANS;
    double ems = 0;
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 32 && byte < 127)
            ems += widths[byte - 32] / 1000.0;
        else if ((byte & 0xC0) != 0x80)  // the first byte of a character outside ASCII
            ems += OTHER_CHARACTER_EM;
    }
    return ems * size;
}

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
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&apos;";
                break;
            default:
                out += c;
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

std::string dateText(const StrInstant& instant, bool withYear) {
    if (std::isnan(instant.jd) || instant.month < 1 || instant.month > 12) return {};
    std::string text = std::to_string(instant.day) + " " + MONTHS[static_cast<std::size_t>(instant.month - 1)];
    if (withYear) {
        text += ' ';
        text += std::to_string(instant.year);
    }
    if (instant.hour != 0 || instant.minute != 0) {
        char time[16];
        std::snprintf(time, sizeof time, " %02d:%02d", instant.hour, instant.minute);
        text += time;
    }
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
