#include "shell/ObserverFormat.h"

#include <charconv>
#include <cmath>

#include "runs/Sexagesimal.h"

namespace {

// The listings' degree sign is the console's; these outputs are UTF-8.
void appendUtf8(std::string& out, const std::string& console) {
    for (char c : console) {
        if (c == '\xF8') out += "°";
        else out += c;
    }
}

void appendRounded(std::string& out, double value, int decimals) {
    double scale = 1;  // exact: a power of ten below 10^23
    for (int i = 0; i < decimals; ++i) scale *= 10;
    double rounded = std::round(value * scale) / scale;
    if (rounded == 0) rounded = 0;  // no "-0"
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, rounded);
    out.append(text, result.ptr);
}

}  // namespace

void appendFixed(std::string& out, double value, int width, int decimals) {
    if (!std::isfinite(value)) {
        out.append(static_cast<std::size_t>(width > 1 ? width - 1 : 0), ' ');
        out += '-';
        return;
    }
    char text[FIXED_TEXT_CAPACITY];
    out.append(text, fixedText(text, value, width, decimals));
}

void appendRightAscension(std::string& out, double radians) {
    std::string text;
    appendRightAscensionText(text, radians, 6);
    out += text;
}

void appendDeclination(std::string& out, double radians) {
    std::string text;
    appendDeclinationText(text, radians, 5);
    appendUtf8(out, text);
}

void appendCsvNumber(std::string& out, double value, int decimals) {
    if (std::isfinite(value)) appendRounded(out, value, decimals);
}

void appendJsonNumber(std::string& out, double value, int decimals) {
    if (std::isfinite(value)) appendRounded(out, value, decimals);
    else out += "null";
}

void appendJsonString(std::string& out, std::string_view text) {
    out += '"';
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            static constexpr char HEX[] = "0123456789abcdef";
            out += "\\u00";
            out += HEX[c >> 4];
            out += HEX[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    out += '"';
}

void appendCsvText(std::string& out, std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
        out += text;
        return;
    }
    out += '"';
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

void appendPadded(std::string& out, std::string_view text, std::size_t width) {
    out += text;
    std::size_t columns = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++columns;
    if (columns < width) out.append(width - columns, ' ');
}
