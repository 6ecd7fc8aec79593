#include "astro/TheoryStore.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <type_traits>

#include "console/DeviceError.h"
#include "console/FileIO.h"
#include "console/Screen.h"

static_assert(sizeof(TheoryTerm) == THEORY_TERM_BYTES && std::is_trivially_copyable_v<TheoryTerm>,
              "terms are read straight from PLANETS.DAT into an array of them");
static_assert(sizeof(TheoryIndexRecord) == THEORY_INDEX_RECORD_BYTES);
static_assert(std::endian::native == std::endian::little || std::endian::native == std::endian::big);

namespace {

struct TheoryStore {
    std::string prefix;
    std::array<TheoryIndexRecord, THEORY_RECORDS> index{};
    // A loaded record's terms as its amplitudes, then its phases, then its
    // frequencies, in file order; null while the record is not loaded.
    std::array<std::unique_ptr<double[]>, THEORY_RECORDS> columns;
    std::array<int, THEORY_RECORDS> termTotals{};
};

TheoryStore store;

bool isRecordNumber(int record) { return record >= 0 && record < THEORY_RECORDS; }

std::int16_t littleEndianInt16(const unsigned char* bytes) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8)));
}

double byteSwapped(double value) {
    auto bits = std::bit_cast<std::uint64_t>(value);
    std::uint64_t swapped = 0;
    for (int i = 0; i < 8; ++i) {
        swapped = (swapped << 8) | (bits & 0xFF);
        bits >>= 8;
    }
    return std::bit_cast<double>(swapped);
}

// Counts that no well-formed file holds make the record unloadable: a
// negative count or first-term index, or more terms than one block may take.
bool decodeIndexRecord(const unsigned char* bytes, TheoryIndexRecord& entry, int& termTotal) {
    termTotal = 0;
    for (int cell = 0; cell < THEORY_SERIES; ++cell) {
        entry.cells[cell].firstTerm = littleEndianInt16(bytes + 4 * cell);
        entry.cells[cell].termCount = littleEndianInt16(bytes + 4 * cell + 2);
        if (entry.cells[cell].termCount < 0) return false;
        termTotal += entry.cells[cell].termCount;
    }
    return entry.cells[0].firstTerm >= 0 && termTotal <= THEORY_MAX_RECORD_TERMS;
}

// Reads record `record` from the two open files. Returns its terms as
// columns (termTotal of each), or null when the files do not hold a sound
// record; `entry` is then unspecified.
std::unique_ptr<double[]> readRecord(FileHandle* indexFile, FileHandle* termsFile, int record,
                                     TheoryIndexRecord& entry, int& termTotal) {
    unsigned char bytes[THEORY_INDEX_RECORD_BYTES];
    if (!seekTo(indexFile, std::int64_t{THEORY_INDEX_RECORD_BYTES} * record) ||
        !readBlock(indexFile, bytes, sizeof bytes)) {
        return nullptr;
    }
    if (!decodeIndexRecord(bytes, entry, termTotal)) return nullptr;

    // The terms come in one read as they lie in the file; only the columns
    // are kept, as the evaluation reads them.
    std::unique_ptr<TheoryTerm[]> block(new (std::nothrow) TheoryTerm[termTotal]);
    std::unique_ptr<double[]> columns(new (std::nothrow) double[3 * static_cast<std::size_t>(termTotal)]);
    if (!block || !columns) {
        consolePrintf("Out of memory on planetary terms !\r\n");
        return nullptr;
    }
    // A short read here is also how terms lying past the end of PLANETS.DAT
    // show: the record is dropped rather than left partly filled.
    if (termTotal > 0 &&
        (!seekTo(termsFile, std::int64_t{THEORY_TERM_BYTES} * entry.cells[0].firstTerm) ||
         !readBlock(termsFile, block.get(), std::size_t{THEORY_TERM_BYTES} * termTotal))) {
        return nullptr;
    }
    auto fromFile = [](double value) {
        if constexpr (std::endian::native == std::endian::big) return byteSwapped(value);
        return value;
    };
    for (int i = 0; i < termTotal; ++i) {
        columns[i] = fromFile(block[i].amplitude);
        columns[termTotal + i] = fromFile(block[i].phase);
        columns[2 * termTotal + i] = fromFile(block[i].frequency);
    }
    return columns;
}

}  // namespace

const char* planetTheoryPrefix() { return store.prefix.c_str(); }

void initPlanetTheory(const char* prefix) {
    // The terms are always owned, so dropping them here cannot free
    // anything twice, and a second start of the store leaks nothing.
    releaseAllPlanetTheory();
    store.prefix = prefix != nullptr ? prefix : "";
}

void loadPlanetTheory(int record) {
    if (!isRecordNumber(record)) return;
    // Reloading would have to drop terms someone may be evaluating; the
    // callers release first, so a second load keeps what is there.
    if (store.columns[record]) return;

    const std::string indexName = store.prefix + "PLANETS.NDX";
    const std::string termsName = store.prefix + "PLANETS.DAT";
    FileHandle* indexFile = openForReading(indexName.c_str());
    if (indexFile == nullptr) consolePrintf("Index file not found !!!\r\n");
    FileHandle* termsFile = openForReading(termsName.c_str());
    if (termsFile == nullptr) consolePrintf("Planetary terms file not found !!!\r\n");

    // Any failure leaves the record unloaded; the flag tells the run so that
    // it stops instead of writing positions computed from nothing.
    bool loaded = false;
    if (indexFile != nullptr && termsFile != nullptr) {
        TheoryIndexRecord entry{};
        int termTotal = 0;
        std::unique_ptr<double[]> columns = readRecord(indexFile, termsFile, record, entry, termTotal);
        if (columns) {
            store.index[record] = entry;
            store.columns[record] = std::move(columns);
            store.termTotals[record] = termTotal;
            loaded = true;
        }
    }
    if (termsFile != nullptr) closeFile(termsFile);
    if (indexFile != nullptr) closeFile(indexFile);
    if (!loaded) ioErrorFlag = 1;
}

void releasePlanetTheory(int record) {
    if (!isRecordNumber(record)) return;
    store.columns[record].reset();
}

void releaseAllPlanetTheory() {
    for (int record = 0; record < THEORY_RECORDS; ++record) releasePlanetTheory(record);
}

const TheoryIndexRecord* theoryIndexEntry(int record) {
    return isRecordNumber(record) ? &store.index[record] : nullptr;
}

bool isTheoryLoaded(int record) { return isRecordNumber(record) && store.columns[record] != nullptr; }

TheoryColumns theoryColumns(int record) {
    if (!isTheoryLoaded(record)) return {nullptr, nullptr, nullptr};
    const double* base = store.columns[record].get();
    const int n = store.termTotals[record];
    return {base, base + n, base + 2 * n};
}
