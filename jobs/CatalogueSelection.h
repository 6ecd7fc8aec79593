// Which bodies of a catalogue a run takes, and whether they fit one position
// file. Pure functions of texts and counts.
//
// --select ID[,ID]...: a minor planet's number ("433" or "(433)"), a
// designation readable or packed ("2024 AB1", "K24A01B"), a comet's
// designation ("C/2023 A3", "12P"), or a name ("Vesta", case ignored).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "jobs/CatalogueIdentity.h"

struct CatalogueId {
    std::string text;  // as given, trimmed, runs of blanks made one
    long number = 0;   // "433" or "(433)": 433; 0 for any other form
};

struct CatalogueSelectionParse {
    bool accepted = false;
    std::vector<CatalogueId> ids;
    std::string refusal;  // what is wrong and what is accepted, for "--select "...": " to precede
};

CatalogueSelectionParse parseCatalogueSelection(std::string_view text);

// Whether id names the body. A number matches a minor planet's number; a
// packed designation matches as written (its letters' case is part of the
// code); designations, names and the whole readable text match with case
// ignored; a comet's designation without a fragment ("73P") takes every
// fragment ("73P-B", "73P-C").
bool catalogueIdMatches(const CatalogueId& id, const CatalogueIdentity& body, bool minorPlanet);

// The index in ids of the first that names the body, -1 when none does (so
// an empty list names no body: taking every body when --select is not given
// is the caller's part).
int selectingCatalogueId(const std::vector<CatalogueId>& ids, const CatalogueIdentity& body, bool minorPlanet);

struct CatalogueLimitParse {
    bool accepted = false;
    long limit = 0;
    std::string refusal;
};

// --limit N: a whole number, 1 or more.
CatalogueLimitParse parseCatalogueLimit(std::string_view text);

// A position file counts its records in an int16, and a minor planet or comet
// run gives every body sixty positions.
constexpr long STR_RECORD_LIMIT = INT16_MAX;
constexpr long CATALOGUE_POSITIONS_PER_BODY = 60;
constexpr long CATALOGUE_BODIES_PER_FILE = STR_RECORD_LIMIT / CATALOGUE_POSITIONS_PER_BODY;  // 546

// Empty when the chosen bodies fit one position file (or each gets a file of
// its own, split); otherwise the refusal with the count and what to do. A
// run with dates of its own gives each body positionsPerBody positions.
std::string catalogueSizeRefusal(long bodies, bool split, long positionsPerBody = CATALOGUE_POSITIONS_PER_BODY);
