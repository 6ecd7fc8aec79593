#include "astro/PlanetTheory.h"

#include <cstddef>

TheoryRecord::TheoryRecord(int number, const TheoryIndexRecord& entry, const std::vector<TheoryTerm>& terms)
    : number_(number), entry_(entry), termCount_(static_cast<int>(terms.size())), columns_(3 * terms.size()) {
    const std::size_t n = terms.size();
    for (std::size_t i = 0; i < n; ++i) {
        columns_[i] = terms[i].amplitude;
        columns_[n + i] = terms[i].phase;
        columns_[2 * n + i] = terms[i].frequency;
    }
}

TheoryColumns TheoryRecord::columns() const {
    const double* base = columns_.data();
    const std::size_t n = static_cast<std::size_t>(termCount_);
    return {base, base + n, base + 2 * n};
}

PlanetTheory::PlanetTheory(const std::vector<std::shared_ptr<const TheoryRecord>>& records) {
    for (const auto& record : records) {
        if (record && record->number() >= 0 && record->number() < THEORY_RECORDS) records_[record->number()] = record;
    }
}

const TheoryRecord* PlanetTheory::record(int number) const {
    if (number < 0 || number >= THEORY_RECORDS) return nullptr;
    return records_[number].get();
}
