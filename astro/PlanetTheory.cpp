#include "astro/PlanetTheory.h"

#include <cstddef>
#include <utility>

TheoryRecord::TheoryRecord(int number, const TheoryIndexRecord& entry, std::unique_ptr<double[]> columns,
                           int termCount)
    : number_(number), entry_(entry), termCount_(termCount), columns_(std::move(columns)) {}

TheoryColumns TheoryRecord::columns() const {
    const double* base = columns_.get();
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
