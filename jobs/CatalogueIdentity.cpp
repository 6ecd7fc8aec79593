#include "jobs/CatalogueIdentity.h"

namespace {

std::string_view trimmed(std::string_view text) {
    std::size_t begin = text.find_first_not_of(' ');
    if (begin == std::string_view::npos) return {};
    return text.substr(begin, text.find_last_not_of(' ') - begin + 1);
}

// Columns first..last (1-based) as far as the line has them, trimmed.
std::string_view columns(std::string_view line, std::size_t first, std::size_t last) {
    if (first > line.size()) return {};
    return trimmed(line.substr(first - 1, last - first + 1));
}

long digitsValue(std::string_view text) {
    if (text.empty() || text.size() > 9) return 0;
    long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return 0;
        value = value * 10 + (c - '0');
    }
    return value;
}

void identifyMinorPlanet(std::string_view line, CatalogueIdentity& id) {
    id.packed = columns(line, 1, 7);
    id.readable = columns(line, 167, 194);
    std::string_view readable = id.readable;
    if (readable.empty()) {
        id.designation = unpackMinorPlanetDesignation(id.packed);
        id.number = id.designation.starts_with('(') ? minorPlanetNumberIn(id.designation) : 0;
        return;
    }
    // "(433) Eros" or "(3708) 1974 FV1": the number, then the name or the
    // provisional designation the body still goes by.
    std::size_t close = readable.find(')');
    long number = readable.front() == '(' && close != std::string_view::npos
                      ? minorPlanetNumberIn(readable.substr(0, close + 1))
                      : 0;
    if (number > 0) {
        id.number = number;
        id.designation = readable.substr(0, close + 1);
        id.name = trimmed(readable.substr(close + 1));
    } else {
        id.designation = readable;
    }
}

void identifyComet(std::string_view line, CatalogueIdentity& id) {
    id.packed = columns(line, 1, 12);
    id.readable = columns(line, 103, 158);
    std::string_view periodic = columns(line, 1, 4);
    std::string_view type = columns(line, 5, 5);
    std::string_view provisional = columns(line, 6, 12);
    id.number = digitsValue(periodic);
    if (id.number > 0) {
        id.designation = std::to_string(id.number) + std::string(type);
    } else if (!provisional.empty()) {
        id.designation = (type.empty() ? "" : std::string(type) + "/") + unpackCometDesignation(provisional);
    }

    std::string_view readable = id.readable;
    std::size_t open = readable.find(" (");
    if (open != std::string_view::npos && readable.back() == ')') {
        // "C/2023 A3 (Tsuchinshan-ATLAS)"
        id.designation = trimmed(readable.substr(0, open));
        id.name = trimmed(readable.substr(open + 2, readable.size() - open - 3));
        return;
    }
    std::size_t slash = readable.find('/');
    if (slash != std::string_view::npos && slash > 0 && readable[0] >= '0' && readable[0] <= '9') {
        // "12P/Pons-Brooks", "73P-B/Schwassmann-Wachmann"
        id.designation = readable.substr(0, slash);
        id.name = trimmed(readable.substr(slash + 1));
    } else if (!readable.empty()) {
        id.designation = readable;
    }
}

}  // namespace

long minorPlanetNumberIn(std::string_view text) {
    if (text.size() > 2 && text.front() == '(' && text.back() == ')') text = text.substr(1, text.size() - 2);
    return digitsValue(text);
}

CatalogueIdentity identifyCatalogueLine(std::string_view line, MpcLineKind kind) {
    CatalogueIdentity id;
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    if (kind == MpcLineKind::Comet) {
        identifyComet(line, id);
    } else {
        identifyMinorPlanet(line, id);
    }
    return id;
}
