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
//
// BM_PeakMemory runs "velorbis minor --catalogue FILE --limit 500 -q" itself, in a
// process of its own, on files of every shape: blank lines (100 million for
// the full size), one-character lines (10 million), real-length lines (the
// synthetic catalogue), plain and gzip; and "--split DIR" of 10,000 and
// 40,000 bodies. peak_rss_MB is that process's peak resident memory (the
// kernel's ru_maxrss); baseline_MB the same for a catalogue of one line, the
// cost of the program itself.
//   build/bench/bench_catalogue
//   VELORBIS_BENCH_ORBITS=200000 build/bench/bench_catalogue   (smaller files, in proportion)
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "jobs/CatalogueFile.h"
#include "jobs/SettingSchema.h"
#include "runs/CatalogueRun.h"
#include "bench/SyntheticFiles.h"
#include "tools/mpcgen/SyntheticCatalogue.h"

namespace {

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
    const std::string output = files().path(false) + ".str";
    double readSeconds = 0, searchSeconds = 0;
    CatalogueRunResult result;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        long bodies = 0;
        readCatalogueFile(request.path, MpcLineKind::MinorPlanet, false,
                          [&](const CatalogueBody&) { return ++bodies > 0; });
        benchmark::DoNotOptimize(bodies);
        readSeconds += secondsSince(start);
        start = std::chrono::steady_clock::now();
        result = runCatalogue(request, MpcLineKind::MinorPlanet, jobs, output.c_str(), theory);
        const double search = secondsSince(start);
        searchSeconds += search;
        state.SetIterationTime(search);
    }
    if (result.outcome != CatalogueRunOutcome::Completed) return state.SkipWithError("the run did not complete");
    state.counters["bodies_chosen"] = static_cast<double>(result.bodies.size());
    state.counters["read_parse_ms"] = 1000 * readSeconds / static_cast<double>(state.iterations());
    state.counters["search_over_read"] = searchSeconds / readSeconds;
    report(state, request.path, result.read.lines);
}

// ------------------------------------------------------- peak memory

#ifdef VELORBIS_EXECUTABLE

// Files of one shape each, made once, in the folder of the synthetic
// catalogue; sizes in proportion to its number of orbits.
class ShapedFiles {
public:
    ShapedFiles() {
        const long orbits = files().orbits();
        const std::string folder = std::filesystem::path(files().path(false)).parent_path().string();
        blank_ = folder + "/blank.txt";
        one_ = folder + "/one-character.txt";
        split_ = folder + "/ceres.txt";
        bodies_ = {orbits / 140, orbits / 35};
        ready_ = write(blank_, std::string(1u << 16, '\n'), 70 * orbits / 65536) &&
                 write(one_, repeated("x\n", 1u << 15), 7 * orbits / 32768) && writeCeres(bodies_.back());
    }
    bool ready() const { return ready_ && files().ready(); }
    // shape 0: blank lines, 1: one character, 2: real length.
    std::string path(int shape, bool gzip) const {
        const std::string plain = shape == 0 ? blank_ : shape == 1 ? one_ : files().path(false);
        return gzip ? plain + ".gz" : plain;
    }
    const std::string& ceres() const { return split_; }
    long bodies(int which) const { return bodies_[static_cast<std::size_t>(which)]; }

private:
    static std::string repeated(const std::string& text, std::size_t times) {
        std::string all;
        for (std::size_t i = 0; i < times; ++i) all += text;
        return all;
    }
    // The block times over, plain and gzip-compressed.
    static bool write(const std::string& path, const std::string& block, long times) {
        std::FILE* plain = std::fopen(path.c_str(), "wb");
        gzFile packed = gzopen((path + ".gz").c_str(), "wb6");
        bool ok = plain != nullptr && packed != nullptr;
        for (long i = 0; ok && i < times; ++i) {
            ok = std::fwrite(block.data(), 1, block.size(), plain) == block.size() &&
                 gzwrite(packed, block.data(), static_cast<unsigned>(block.size())) == static_cast<int>(block.size());
        }
        if (plain != nullptr) ok = std::fclose(plain) == 0 && ok;
        if (packed != nullptr) ok = gzclose(packed) == Z_OK && ok;
        return ok;
    }
    // Ceres' line of the sample catalogue, bodies times (the first so many
    // lines make the smaller split).
    bool writeCeres(long bodies) {
        std::FILE* in = std::fopen(VELORBIS_SOURCE_DIR "/tests/catalogue/data/MPCORB-sample.DAT", "rb");
        char line[512] = {};
        for (int i = 0; in != nullptr && i < 10; ++i) {
            if (std::fgets(line, sizeof line, in) == nullptr) break;
        }
        if (in != nullptr) std::fclose(in);
        std::FILE* out = std::fopen(split_.c_str(), "wb");
        bool ok = out != nullptr && std::strncmp(line, "00001", 5) == 0;
        for (long i = 0; ok && i < bodies; ++i) ok = std::fputs(line, out) >= 0;
        if (out != nullptr) ok = std::fclose(out) == 0 && ok;
        return ok;
    }

    std::string blank_, one_, split_;
    std::vector<long> bodies_;
    bool ready_ = false;
};

const ShapedFiles& shapedFiles() {
    static ShapedFiles made;
    return made;
}

struct ChildRun {
    int status = -1;
    double peakMegabytes = 0;
};

// velorbis with these arguments in a process of its own, its output
// discarded; its exit status and peak resident memory.
ChildRun runVelorbis(const std::vector<std::string>& arguments, const std::string& folder) {
    std::vector<std::string> words{"velorbis"};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    ChildRun run;
    const pid_t child = fork();
    if (child == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        if (chdir(folder.c_str()) != 0) _exit(126);
        setenv("VELORBIS_DATA", VELORBIS_SOURCE_DIR "/data", 1);
        execv(VELORBIS_EXECUTABLE, argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (child < 0 || wait4(child, &status, 0, &usage) != child) return run;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.peakMegabytes = static_cast<double>(usage.ru_maxrss) / 1024.0;
    return run;
}

double baselineMegabytes() {
    static const double baseline = [] {
        const std::string folder = std::filesystem::path(shapedFiles().ceres()).parent_path().string();
        std::FILE* one = std::fopen((folder + "/one-line.txt").c_str(), "wb");
        std::FILE* in = std::fopen(shapedFiles().ceres().c_str(), "rb");
        char line[512] = {};
        if (in != nullptr && std::fgets(line, sizeof line, in) != nullptr && one != nullptr) std::fputs(line, one);
        if (in != nullptr) std::fclose(in);
        if (one != nullptr) std::fclose(one);
        return runVelorbis({"minor", "--catalogue", "one-line.txt", "-q", "-o", "one-line.str"}, folder).peakMegabytes;
    }();
    return baseline;
}

const char* const SHAPE_NAMES[] = {"blank lines", "one-character lines", "real-length lines"};

void BM_PeakMemory(benchmark::State& state) {
    const int shape = static_cast<int>(state.range(0));
    const bool gzip = state.range(1) != 0;
    if (!shapedFiles().ready()) return state.SkipWithError("the files could not be written");
    const std::string path = shapedFiles().path(shape, gzip);
    const std::string folder = std::filesystem::path(path).parent_path().string();
    ChildRun run;
    // Real lines: the whole file is read, its first 500 bodies written.
    for (auto _ : state) run = runVelorbis({"minor", "--catalogue", path, "--limit", "500", "-q", "-o", "peak.str"}, folder);
    // Blank and one-character lines hold no orbit: "nothing to calculate".
    if (run.status != (shape == 2 ? 0 : 2)) return state.SkipWithError("the run ended with another status");
    state.SetLabel(std::string(SHAPE_NAMES[shape]) + (gzip ? ", gzip" : ", plain"));
    std::error_code ignored;
    state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(path, ignored)) / 1e6;
    state.counters["peak_rss_MB"] = run.peakMegabytes;
    state.counters["baseline_MB"] = baselineMegabytes();
}

void BM_PeakMemorySplit(benchmark::State& state) {
    if (!shapedFiles().ready()) return state.SkipWithError("the files could not be written");
    const long bodies = shapedFiles().bodies(static_cast<int>(state.range(0)));
    const std::string folder = std::filesystem::path(shapedFiles().ceres()).parent_path().string();
    ChildRun run;
    for (auto _ : state) {
        std::error_code ignored;
        std::filesystem::remove_all(folder + "/split", ignored);
        run = runVelorbis({"minor", "--catalogue", "ceres.txt", "--limit", std::to_string(bodies), "--split", "split",
                           "--table", "split.csv", "-q"},
                          folder);
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder + "/split", ignored);
    if (run.status != 0) return state.SkipWithError("the run failed");
    state.counters["bodies"] = static_cast<double>(bodies);
    state.counters["peak_rss_MB"] = run.peakMegabytes;
    state.counters["baseline_MB"] = baselineMegabytes();
}

BENCHMARK(BM_PeakMemory)->ArgNames({"shape", "gzip"})->ArgsProduct({{0, 1, 2}, {0, 1}})
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_PeakMemorySplit)->ArgName("larger")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()
    ->Iterations(1);

#endif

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
