// A synthetic minor-planet catalogue in the MPC's MPCORB.DAT layout, for tests
// and benchmarks that need a file of the real file's size (some 1.4 million
// orbits) without shipping one: a header ending in a line of dashes, then
// numbered orbits, a blank line, multi-opposition unnumbered orbits, a blank
// line, and one-opposition orbits with older epochs.
//
// The spreads follow the real population: near-Earth objects, the Hungarias,
// the main belt with its Kirkwood gaps, Hildas, Jupiter Trojans, Centaurs and
// trans-Neptunian objects, a few scattered bodies beyond 100 AU; H falls off
// as the counts of the real survey do (ten times as many bodies every 2.5
// magnitudes fainter, up to each group's faint end). The same seed gives the
// same bytes on every run.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

struct SyntheticCatalogueOptions {
    long orbits = 1400000;  // orbit lines; the header and the two blank lines come on top
    std::uint64_t seed = 1;
};

// Hands the catalogue to write in pieces (whole lines, each with its "\n").
void writeSyntheticCatalogue(const SyntheticCatalogueOptions& options,
                             const std::function<void(std::string_view)>& write);
