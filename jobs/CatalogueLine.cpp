#include "jobs/CatalogueLine.h"

namespace {

// Shorter runs of dashes could be a damaged line; the MPC's separator spans
// the whole width of its orbit lines.
constexpr std::size_t SEPARATOR_MIN_DASHES = 10;

std::string_view withoutLineEnd(std::string_view line) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    return line;
}

}  // namespace

CatalogueLine readCatalogueLine(std::string_view line, MpcLineKind wanted) {
    CatalogueLine result;
    std::string_view text = withoutLineEnd(line);
    if (text.find_first_not_of(' ') == std::string_view::npos) return result;
    if (text.size() >= SEPARATOR_MIN_DASHES && text.find_first_not_of('-') == std::string_view::npos) {
        result.kind = CatalogueLineKind::Separator;
        return result;
    }
    auto take = [&](auto parsed) {
        if (parsed.accepted) {
            result.kind = CatalogueLineKind::Body;
            result.elements = std::move(parsed.elements);
        } else {
            result.kind = parsed.outOfRange ? CatalogueLineKind::OutOfRange : CatalogueLineKind::Unreadable;
            result.reason = std::move(parsed.refusal);
        }
    };
    if (wanted == MpcLineKind::Comet) {
        take(parseCometLine(text, MpcRanges::Catalogue));
    } else {
        take(parseMinorPlanetLine(text, MpcRanges::Catalogue));
    }
    return result;
}

std::optional<MpcDate> cometElementsEpoch(std::string_view line) {
    constexpr std::size_t FIRST = 81, WIDTH = 8;  // columns 82-89
    if (line.size() < FIRST + WIDTH) return std::nullopt;
    int digits[WIDTH];
    for (std::size_t i = 0; i < WIDTH; ++i) {
        const char c = line[FIRST + i];
        if (c < '0' || c > '9') return std::nullopt;
        digits[i] = c - '0';
    }
    MpcDate date{};
    date.year = digits[0] * 1000 + digits[1] * 100 + digits[2] * 10 + digits[3];
    date.month = digits[4] * 10 + digits[5];
    date.day = digits[6] * 10 + digits[7];
    if (date.month < 1 || date.month > 12 || date.day < 1) return std::nullopt;
    // A day the month does not have (the 31st of February) is no epoch.
    if (date.day > gregorianDaysInMonth(date.year, date.month)) return std::nullopt;
    return date;
}
