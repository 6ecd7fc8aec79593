#include "system/EchoedText.h"

#include <cstdint>

namespace {

// The length of the valid UTF-8 character that starts at text[at], 0 when
// the bytes there are not one (overlong forms and surrogates included).
std::size_t utf8Length(std::string_view text, std::size_t at, std::uint32_t& codePoint) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    std::uint32_t minimum = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        codePoint = lead & 0x1Fu;
        minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        codePoint = lead & 0x0Fu;
        minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        codePoint = lead & 0x07u;
        minimum = 0x10000;
    } else {
        return 0;
    }
    if (at + length > text.size()) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0u) != 0x80u) return 0;
        codePoint = (codePoint << 6) | (byte(i) & 0x3Fu);
    }
    if (codePoint < minimum || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) return 0;
    return length;
}

std::string byteEscape(unsigned char c) {
    switch (c) {
        case '\n': return "\\n";
        case '\r': return "\\r";
        case '\t': return "\\t";
        default: break;
    }
    static const char HEX[] = "0123456789abcdef";
    return {'\\', 'x', HEX[c >> 4], HEX[c & 0xF]};
}

}  // namespace

std::string echoedText(std::string_view raw, std::size_t maxCharacters) {
    std::string shown;
    std::size_t characters = 0;
    std::size_t at = 0;
    while (at < raw.size()) {
        const auto c = static_cast<unsigned char>(raw[at]);
        std::string piece;
        std::size_t width = 1;
        std::size_t used = 1;
        std::uint32_t codePoint = 0;
        if (c >= 0x20 && c < 0x7F) {
            piece.assign(1, static_cast<char>(c));
        } else if (const std::size_t length = c >= 0x80 ? utf8Length(raw, at, codePoint) : 0;
                   length != 0 && codePoint >= 0xA0) {
            piece.assign(raw.substr(at, length));
            used = length;
        } else {
            // A C1 control (U+0080..U+009F) goes byte by byte like any other.
            piece = byteEscape(c);
            width = piece.size();
        }
        if (characters + width > maxCharacters) return shown + "…";
        shown += piece;
        characters += width;
        at += used;
    }
    return shown;
}
