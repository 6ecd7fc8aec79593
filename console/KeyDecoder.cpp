#include "console/KeyDecoder.h"

#include "console/CodePage437.h"
#include "console/KeyCodes.h"

namespace {

constexpr char ESC = '\x1b';

struct TildeKey {
    int parameter;
    int scan;
};

// CSI <n> ~ (xterm, VT220; also rxvt's $ ^ @ forms with modifiers).
constexpr TildeKey TILDE_KEYS[] = {
    {1, DOS_SCAN_HOME},  {2, DOS_SCAN_INSERT},    {3, DOS_SCAN_DELETE},    {4, DOS_SCAN_END},
    {5, DOS_SCAN_PAGE_UP}, {6, DOS_SCAN_PAGE_DOWN}, {7, DOS_SCAN_HOME},      {8, DOS_SCAN_END},
    {11, DOS_SCAN_F1},     {12, DOS_SCAN_F1 + 1}, {13, DOS_SCAN_F1 + 2}, {14, DOS_SCAN_F1 + 3},
    {15, DOS_SCAN_F1 + 4}, {17, DOS_SCAN_F1 + 5}, {18, DOS_SCAN_F1 + 6}, {19, DOS_SCAN_F1 + 7},
    {20, DOS_SCAN_F1 + 8}, {21, DOS_SCAN_F10},
    {23, DOS_SCAN_F11}, {24, DOS_SCAN_F12},
};

// The scan code of a cursor-block or function key named by the final letter
// of CSI or SS3 sequences; 0 when the letter names no key we deliver.
int scanForFinal(char final) {
    switch (final) {
        case 'A': case 'a': return DOS_SCAN_UP;
        case 'B': case 'b': return DOS_SCAN_DOWN;
        case 'C': case 'c': return DOS_SCAN_RIGHT;
        case 'D': case 'd': return DOS_SCAN_LEFT;
        case 'H': return DOS_SCAN_HOME;
        case 'F': return DOS_SCAN_END;
        case 'Z': return DOS_SCAN_SHIFT_TAB;
        case 'P': return DOS_SCAN_F1;
        case 'Q': return DOS_SCAN_F1 + 1;
        case 'R': return DOS_SCAN_F1 + 2;
        case 'S': return DOS_SCAN_F1 + 3;
        default: return 0;
    }
}

// The character a keypad key sends in application mode (SS3 <letter>).
int keypadCharacter(char final) {
    if (final >= 'p' && final <= 'y') {
        return '0' + (final - 'p');
    }
    switch (final) {
        case 'M': return DOS_KEY_ENTER;
        case 'j': return '*';
        case 'k': return '+';
        case 'l': return ',';
        case 'm': return '-';
        case 'n': return '.';
        case 'o': return '/';
        case 'X': return '=';
        default: return -1;
    }
}

void extended(std::vector<int>& codes, int scan) {
    if (scan != 0) {
        codes.push_back(DOS_KEY_EXTENDED);
        codes.push_back(scan);
    }
}

// CSI sequence starting at bytes[0] == ESC, bytes[1] == '['. Returns bytes
// used, or 0 when it is not complete yet.
std::size_t decodeCsi(std::string_view bytes, std::vector<int>& codes) {
    std::size_t i = 2;
    if (i < bytes.size() && bytes[i] == '[') {
        // Linux console F1..F5: ESC [ [ A..E
        if (i + 1 >= bytes.size()) {
            return 0;
        }
        const char letter = bytes[i + 1];
        if (letter >= 'A' && letter <= 'E') {
            extended(codes, DOS_SCAN_F1 + (letter - 'A'));
        }
        return i + 2;
    }
    // Only the first parameter names the key; any after ';' are modifiers.
    int firstParameter = -1;
    while (i < bytes.size() && bytes[i] >= '0' && bytes[i] <= '9') {
        firstParameter = (firstParameter < 0 ? 0 : firstParameter) * 10 + (bytes[i] - '0');
        if (firstParameter > 10000) {
            firstParameter = 10000;
        }
        ++i;
    }
    while (i < bytes.size() && bytes[i] >= 0x30 && bytes[i] <= 0x3F) {
        ++i;
    }
    while (i < bytes.size() && bytes[i] >= 0x20 && bytes[i] <= 0x2F) {
        ++i;  // intermediate bytes
    }
    if (i >= bytes.size()) {
        return 0;
    }
    const char final = bytes[i];
    if (final < 0x40 || final > 0x7E) {
        return i;  // malformed: drop what was read, the byte is decoded afresh
    }
    if (final == '~' || final == '$' || final == '^' || final == '@') {
        for (const TildeKey& key : TILDE_KEYS) {
            if (key.parameter == firstParameter) {
                extended(codes, key.scan);
            }
        }
    } else {
        extended(codes, scanForFinal(final));
    }
    return i + 1;
}

// SS3 sequence, bytes[0] == ESC, bytes[1] == 'O'.
std::size_t decodeSs3(std::string_view bytes, std::vector<int>& codes) {
    std::size_t i = 2;
    while (i < bytes.size() && ((bytes[i] >= '0' && bytes[i] <= '9') || bytes[i] == ';')) {
        ++i;  // modifier digits some terminals put here
    }
    if (i >= bytes.size()) {
        return 0;
    }
    const char final = bytes[i];
    if (const int character = keypadCharacter(final); character >= 0) {
        codes.push_back(character);
    } else {
        extended(codes, scanForFinal(final));
    }
    return i + 1;
}

// A UTF-8 character; 0 when incomplete, 1 to drop a byte that cannot start
// or continue one.
std::size_t decodeUtf8(std::string_view bytes, std::vector<int>& codes) {
    const auto lead = static_cast<unsigned char>(bytes[0]);
    std::size_t length;
    char32_t value;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
    } else {
        return 1;
    }
    for (std::size_t k = 1; k < length; ++k) {
        if (k >= bytes.size()) {
            return 0;
        }
        const auto next = static_cast<unsigned char>(bytes[k]);
        if ((next & 0xC0) != 0x80) {
            return k;  // broken character: drop its start
        }
        value = (value << 6) | (next & 0x3F);
    }
    if (const auto code = unicodeToCp437(value); code && *code >= 0x80) {
        codes.push_back(*code);
    }
    return length;
}

}  // namespace

std::size_t decodeKeys(std::string_view bytes, bool inputIdle, std::vector<int>& codes) {
    std::size_t used = 0;
    while (used < bytes.size()) {
        const std::string_view rest = bytes.substr(used);
        const auto byte = static_cast<unsigned char>(rest[0]);
        std::size_t step = 1;
        if (byte == static_cast<unsigned char>(ESC)) {
            if (rest.size() >= 2 && (rest[1] == '[' || rest[1] == 'O')) {
                step = rest[1] == '[' ? decodeCsi(rest, codes) : decodeSs3(rest, codes);
                if (step == 0) {
                    if (!inputIdle) {
                        return used;
                    }
                    // An Esc typed just before a '[' or 'O': the keys themselves.
                    codes.push_back(DOS_KEY_ESC);
                    step = 1;
                }
            } else if (rest.size() == 1 && !inputIdle) {
                return used;
            } else {
                codes.push_back(DOS_KEY_ESC);  // alone, or before an ordinary key
            }
        } else if (byte == 127 || byte == 8) {
            codes.push_back(DOS_KEY_BACKSPACE);
        } else if (byte == '\r' || byte == '\n') {
            codes.push_back(DOS_KEY_ENTER);
        } else if (byte == 0) {
            extended(codes, DOS_SCAN_CTRL_AT);
        } else if (byte < 0x80) {
            codes.push_back(byte);
        } else {
            step = decodeUtf8(rest, codes);
            if (step == 0) {
                if (!inputIdle) {
                    return used;
                }
                step = 1;  // the rest of the character never came
            }
        }
        used += step;
    }
    return used;
}

std::vector<int> decodeAllKeys(std::string_view bytes) {
    std::vector<int> codes;
    decodeKeys(bytes, true, codes);
    return codes;
}
