// Reading an element catalogue the size of the MPC's MPCORB.DAT (1.4 million
// orbits, made by the synthetic generator once per run into a temporary
// folder, plain and gzip-compressed at gzip's default level), against merely
// reading its lines: the cost of parsing and checking every orbit beside the
// cost of the bytes themselves. Counters: the file's size and the process's
// peak resident memory, which stays far below the file's size.
// BM_SearchBrighter12 is the whole catalogue run of
// "velorbis minor --catalogue FILE --brighter 12": reading, choosing,
// computing and writing the position file; each repetition also times a mere
// read and parse of the same file just before it, and reports the ratio.
//   build/bench/bench_catalogue
//   VELORBIS_BENCH_ORBITS=200000 build/bench/bench_catalogue   (a smaller file)
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "jobs/CatalogueFile.h"
#include "jobs/SettingSchema.h"
#include "runs/CatalogueRun.h"
#include "tools/mpcgen/SyntheticCatalogue.h"

namespace {

// Owns one temporary folder holding the same synthetic text twice, plain and gzipped, for as long
// as the object lives. An empty plain_ marks failure, so callers must ask ready() before using a
// path.
class CatalogueFiles {
public:
    CatalogueFiles() {
        const char* orbits = std::getenv("VELORBIS_BENCH_ORBITS");
        options_.orbits = orbits != nullptr ? std::atol(orbits) : 1400000;
        std::string pattern = (std::filesystem::temp_directory_path() / "velorbis-bench-XXXXXX").string();
        // mkdtemp overwrites the six X's in place, which is why it gets the string's own writable
        // buffer. On failure every path stays empty: ready() is false and the destructor has
        // nothing to delete.
        if (mkdtemp(pattern.data()) == nullptr) return;
        folder_ = pattern;
        plain_ = folder_ + "/MPCORB.DAT";
        packed_ = plain_ + ".gz";
        std::FILE* plain = std::fopen(plain_.c_str(), "wb");
        gzFile packed = gzopen(packed_.c_str(), "wb6");
        bool ok = plain != nullptr && packed != nullptr;
        // Each piece goes to both files, so they differ only in compression. Once ok is false the
        // && stops before any further write, which also keeps a null handle from fwrite and
        // gzwrite.
        writeSyntheticCatalogue(options_, [&](std::string_view text) {
            ok = ok && std::fwrite(text.data(), 1, text.size(), plain) == text.size() &&
                 gzwrite(packed, text.data(), static_cast<unsigned>(text.size())) == static_cast<int>(text.size());
        });
        // The close comes before "&& ok" so that it happens even after a failed write; buffered
        // bytes may only reach the disk here, so its result counts too.
        if (plain != nullptr) ok = std::fclose(plain) == 0 && ok;
        if (packed != nullptr) ok = gzclose(packed) == Z_OK && ok;
        // folder_ keeps its value, so the destructor still removes half-written files.
        if (!ok) plain_.clear();
    }
    ~CatalogueFiles() {
        // The error_code overload reports a failed removal without throwing, as a throw out of a
        // destructor would end the program.
        std::error_code ignored;
        if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
    }
    bool ready() const { return !plain_.empty(); }
    const std::string& path(bool gzip) const { return gzip ? packed_ : plain_; }
    long orbits() const { return options_.orbits; }

private:
    SyntheticCatalogueOptions options_;
    std::string folder_, plain_, packed_;
};

// The files are made on the first call, which each benchmark makes before its timed loop, and are
// deleted at normal program exit. A run whose filter selects no benchmark writes nothing.
const CatalogueFiles& files() {
    static CatalogueFiles made;
    return made;
}

// This is the high-water mark of the whole process and never falls, so a benchmark's figure
// includes the peaks of those run before it.
double peakResidentMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB on Linux
}

// `lines` must be the count of one iteration, not a total: the counter multiplies it by the number
// of iterations before dividing by the time.
void report(benchmark::State& state, const std::string& path, long lines) {
    std::error_code ignored;
    state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(path, ignored)) / 1e6;
    state.counters["peak_rss_MB"] = peakResidentMegabytes();
    state.counters["lines_per_s"] = benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsIterationInvariantRate);
}

// The peer: the same decompression and buffer, counting line ends only.
void BM_ReadLinesOnly(benchmark::State& state) {
    const bool gzip = state.range(0) != 0;
    if (!files().ready()) return state.SkipWithError("the synthetic catalogue could not be written");
    const std::string& path = files().path(gzip);
    long lines = 0;
    std::unique_ptr<char[]> buffer(new char[1u << 18]);
    for (auto _ : state) {
        lines = 0;
        // gzopen also reads files that are not compressed, passing the bytes through, so one loop
        // serves both cases. gzbuffer has to come before the first read.
        gzFile file = gzopen(path.c_str(), "rb");
        gzbuffer(file, 1u << 18);
        // gzread gives 0 at the end and -1 on an error; both end the loop.
        for (int got; (got = gzread(file, buffer.get(), 1u << 18)) > 0;) {
            // The length is what remains of the block. With the 5 bytes "ab\ncd", the first search
            // finds offset 2, ++at moves to 3, and the search of the last 2 bytes gives null and
            // ends the loop.
            for (const char* at = buffer.get(); (at = static_cast<const char*>(std::memchr(
                                                     at, '\n', static_cast<std::size_t>(buffer.get() + got - at))));
                 ++at) {
                ++lines;
            }
        }
        gzclose(file);
        benchmark::DoNotOptimize(lines);
    }
    report(state, path, lines);
}

void BM_ReadAndParseCatalogue(benchmark::State& state) {
    const bool gzip = state.range(0) != 0;
    if (!files().ready()) return state.SkipWithError("the synthetic catalogue could not be written");
    const std::string& path = files().path(gzip);
    CatalogueRead read;
    for (auto _ : state) {
        double brightest = 99;
        read = readCatalogueFile(path, MpcLineKind::MinorPlanet, false, [&](const CatalogueBody& body) {
            // std::get throws if the variant holds another type, so this relies on asking for
            // MpcLineKind::MinorPlanet above. A body without a magnitude is passed over.
            const auto& mp = std::get<MpcMinorPlanet>(body.parsed.elements);
            if (mp.magnitudeH && *mp.magnitudeH < brightest) brightest = *mp.magnitudeH;
            return true;
        });
        benchmark::DoNotOptimize(brightest);
    }
    // Checks the last iteration's read. Unreadable lines count towards the total: of 200000
    // orbits, 199990 bodies and 10 unreadable pass, while a read that stopped early, and so looked
    // fast, is rejected.
    if (read.outcome != CatalogueOutcome::Complete || read.bodies + read.unreadable != files().orbits()) {
        return state.SkipWithError("the catalogue was not read whole");
    }
    state.counters["bodies"] = static_cast<double>(read.bodies);
    report(state, path, read.lines);
}

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_SearchBrighter12(benchmark::State& state) {
    const bool gzip = state.range(0) != 0;
    if (!files().ready()) return state.SkipWithError("the synthetic catalogue could not be written");
    CatalogueRequest request;
    request.path = files().path(gzip);
    request.brighter = 12;
    const JobSettings jobs = defaultJobSettings(2025, 3, 1);
    const TheoryFiles theory(VELORBIS_SOURCE_DIR "/data/");
    // The output lies in the temporary folder as MPCORB.DAT.str for both gzip cases, so it is
    // removed with the catalogue.
    const std::string output = files().path(false) + ".str";
    double readSeconds = 0, searchSeconds = 0;
    CatalogueRunResult result;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        long bodies = 0;
        // The callback only counts, and its result is always true, so no body is turned down.
        readCatalogueFile(request.path, MpcLineKind::MinorPlanet, false,
                          [&](const CatalogueBody&) { return ++bodies > 0; });
        benchmark::DoNotOptimize(bodies);
        readSeconds += secondsSince(start);
        start = std::chrono::steady_clock::now();
        result = runCatalogue(request, MpcLineKind::MinorPlanet, jobs, output.c_str(), theory);
        const double search = secondsSince(start);
        searchSeconds += search;
        // With UseManualTime only this value becomes the reported time; the read before it shows
        // up in the counters alone.
        state.SetIterationTime(search);
    }
    if (result.outcome != CatalogueRunOutcome::Completed) return state.SkipWithError("the run did not complete");
    state.counters["bodies_chosen"] = static_cast<double>(result.bodies.size());
    state.counters["read_parse_ms"] = 1000 * readSeconds / static_cast<double>(state.iterations());
    // A ratio of sums: 0.8 s of reading and 1.0 s of searching give 1.25.
    state.counters["search_over_read"] = searchSeconds / readSeconds;
    report(state, request.path, result.read.lines);
}

// One iteration per repetition pairs each search with its own read, and the aggregates then cover
// the counters as well as the times.
BENCHMARK(BM_SearchBrighter12)->ArgName("gzip")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseManualTime()
    ->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true);
// Wall-clock time is used so that waiting for the disk counts, which CPU time would leave out.
BENCHMARK(BM_ReadLinesOnly)->ArgName("gzip")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()
    ->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_ReadAndParseCatalogue)->ArgName("gzip")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()
    ->Repetitions(3)->ReportAggregatesOnly(true);

}  // namespace
