#include <algorithm>
#include "jobs/CatalogueSelection.h"

#include <charconv>

#include "jobs/ThousandsText.h"

namespace {

const char* const ACCEPTED_IDS =
    "accepted: ID[,ID]... with ID a number (433 or (433)), a designation (2024 AB1, K24A01B, C/2023 A3, 12P) "
    "or a name (Vesta)";

char lowered(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Trimmed, with every run of blanks made one blank.
std::string tidied(std::string_view text) {
    std::string result;
    bool blank = false;
    for (char c : text) {
        if (c == ' ' || c == '\t') {
            blank = !result.empty();
            continue;
        }
        if (blank) result += ' ';
        blank = false;
        result += c;
    }
    return result;
}

// A tidied id against a text of the file, case ignored; the file's text is
// taken as the MPC writes it, single blanks between words.
bool sameIgnoringCase(std::string_view id, std::string_view text) {
    if (id.size() != text.size() || id.empty()) return false;
    for (std::size_t i = 0; i < id.size(); ++i) {
        if (lowered(id[i]) != lowered(text[i])) return false;
    }
    return true;
}

}  // namespace

CatalogueSelectionParse parseCatalogueSelection(std::string_view text) {
    CatalogueSelectionParse parse;
    for (char c : text) {
        if (static_cast<unsigned char>(c) < 32 || c == 127) {
            parse.refusal = std::string("a control character is no part of an ID; ") + ACCEPTED_IDS;
            return parse;
        }
    }
    std::size_t at = 0;
    for (;;) {
        std::size_t comma = text.find(',', at);
        std::string id = tidied(text.substr(at, comma == std::string_view::npos ? text.npos : comma - at));
        if (id.empty()) {
            parse.refusal = std::string(text.find_first_not_of(" ,") == std::string_view::npos ? "no ID"
                                                                                              : "an empty ID") +
                            "; " + ACCEPTED_IDS;
            parse.ids.clear();
            return parse;
        }
        long number = minorPlanetNumberIn(id);
        parse.ids.push_back({std::move(id), number});
        if (comma == std::string_view::npos) break;
        at = comma + 1;
    }
    parse.accepted = true;
    return parse;
}

bool catalogueIdMatches(const CatalogueId& id, const CatalogueIdentity& body, bool minorPlanet) {
    if (id.number > 0 && minorPlanet && body.number == id.number) return true;
    if (id.text == body.packed) return true;
    if (sameIgnoringCase(id.text, body.designation) || sameIgnoringCase(id.text, body.name) ||
        sameIgnoringCase(id.text, body.readable)) {
        return true;
    }
    // A comet that broke up is one designation with fragments "73P-B",
    // "73P-C": the designation alone takes them all.
    std::size_t fragment = minorPlanet ? std::string::npos : body.designation.rfind('-');
    return fragment != std::string::npos && sameIgnoringCase(id.text, std::string_view(body.designation).substr(0, fragment));
}

int selectingCatalogueId(const std::vector<CatalogueId>& ids, const CatalogueIdentity& body, bool minorPlanet) {
    for (std::size_t i = 0; i < ids.size(); ++i) {
        if (catalogueIdMatches(ids[i], body, minorPlanet)) return static_cast<int>(i);
    }
    return -1;
}

CatalogueLimitParse parseCatalogueLimit(std::string_view text) {
    CatalogueLimitParse parse;
    std::string tidy = tidied(text);
    auto [end, error] = std::from_chars(tidy.data(), tidy.data() + tidy.size(), parse.limit);
    bool whole = error == std::errc() && end == tidy.data() + tidy.size() && tidy.size() <= 9 &&
                 tidy.find_first_not_of("0123456789") == std::string::npos;
    if (!whole || parse.limit <= 0) {
        parse.refusal = "accepted: a whole number of bodies from 1 to 999,999,999";
        return parse;
    }
    parse.accepted = true;
    return parse;
}

std::string catalogueSizeRefusal(long bodies, bool split, long positionsPerBody) {
    const long perFile = STR_RECORD_LIMIT / std::max(positionsPerBody, 1L);
    if (split || bodies <= perFile) return {};
    return thousandsText(bodies) + " bodies are chosen, more than the " + thousandsText(perFile) +
           " that one position file holds (" + thousandsText(STR_RECORD_LIMIT) + " records, " +
           std::to_string(positionsPerBody) +
           " a body); choose fewer with --brighter MAG or --limit N, or write one file for each body with --split DIR";
}
