// The planet run and the minor-body run on threads: the same bytes of file
// and listing whatever the number of threads and the series' instruction-set
// path, rows in order, and Esc and failed writes ending a parallel run as
// they end a serial one.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "astro/Calendar.h"
#include "astro/Constants.h"
#include "system/FileFaults.h"
#include "jobs/JobSettings.h"
#include "runs/ListingSink.h"
#include "runs/MinorBodyRun.h"
#include "runs/PlanetRun.h"
#include "runs/RunFolder.h"

namespace {

const TheoryFiles& programTheory() {
    static const TheoryFiles files(VELORBIS_SOURCE_DIR "/data/");
    return files;
}

// Every body every third day of 1987: 1200 rows.
PlanetJob fullJob(const char* fileName = "full.str") {
    PlanetJob job{};
    job.year = 1987;
    for (DaySchedule& s : job.schedules) s = DaySchedule::EveryThirdDay;
    std::snprintf(job.fileName, sizeof job.fileName, "%s", fileName);
    return job;
}

// The listing as text, and Esc after a chosen number of rows (0: never).
class CountingListing final : public ListingSink {
public:
    explicit CountingListing(int escAfterRows = 0, bool shown = true) : escAfter_(escAfterRows), shown_(shown) {}
    void begin(const char*) override {}
    void write(std::string_view text) override {
        text_ += text;
        ++writes_;
    }
    void notice(std::string_view text) override { text_ += text; }
    bool abortRequested() override { return ++polls_ == escAfter_; }
    bool showsText() const override { return shown_; }

    const std::string& text() const { return text_; }
    int polls() const { return polls_; }
    int writes() const { return writes_; }

private:
    int escAfter_;
    bool shown_;
    std::string text_;
    int polls_ = 0;
    int writes_ = 0;
};

// An eccentric orbit across a year's end, so that the rows' distances and
// the calendar both move.
MinorPlanetJob minorJob(const char* fileName = "minor.str") {
    MinorPlanetJob job{};
    std::snprintf(job.name, sizeof job.name, "%s", "Threaded");
    job.epoch = {1991, 10, 15.5};
    job.meanAnomaly = 350.0;
    job.eccentricity = 0.6;
    job.semiMajorAxis = 2.2;
    job.magnitudeH = 11.5f;
    job.magnitudeG = 0.15f;
    std::snprintf(job.fileName, sizeof job.fileName, "%s", fileName);
    return job;
}
constexpr MinorBodyShared MINOR_SHARED{11.9, 334.7, 186.2, 10, 1991};

class PlanetRunThreads : public RunFolder {};

TEST_F(PlanetRunThreads, sameBytesWhateverTheThreadsAndThePath) {
    struct Case {
        const char* what;
        PlanetRunOptions options;
        std::size_t writeChunk;   // 0: the system takes each write whole
    };
    std::vector<Case> cases = {
        {"one thread", {1, SeriesPath::Best}, 0},
        {"two threads", {2, SeriesPath::Best}, 0},
        {"the machine's threads", {0, SeriesPath::Best}, 0},
        {"ten threads", {10, SeriesPath::Best}, 0},
        {"baseline path, one thread", {1, SeriesPath::Baseline}, 0},
        {"baseline path, the machine's threads", {0, SeriesPath::Baseline}, 0},
        {"records taken by the system in pieces", {4, SeriesPath::Best}, 1000},
    };
    if (seriesPathAvailable(SeriesPath::Avx2)) cases.push_back({"AVX2 path, three threads", {3, SeriesPath::Avx2}, 0});
    if (seriesPathAvailable(SeriesPath::Avx512))
        cases.push_back({"AVX-512 path, three threads", {3, SeriesPath::Avx512}, 0});

    std::string firstFile, firstListing;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        limitWriteChunk(c.writeChunk);
        CountingListing listing;
        const RunResult result = runPlanets(fullJob(), programTheory(), listing, c.options);
        limitWriteChunk(0);
        ASSERT_EQ(result.outcome, RunOutcome::Completed);
        EXPECT_EQ(result.records, 1200);
        EXPECT_EQ(listing.polls(), 1200);
        const std::string file = readFile("full.str");
        ASSERT_EQ(file.size(), 86622u);
        if (firstFile.empty()) {
            firstFile = file;
            firstListing = listing.text();
            continue;
        }
        EXPECT_TRUE(file == firstFile);
        EXPECT_TRUE(listing.text() == firstListing);
    }

    // The records are those of the rows computed one at a time with the
    // scalar series, body after body and the Moon last.
    const PlanetTheory theory = programTheory().load({0, 1, 2, 3, 4, 5, 6, 7, 8}).theory;
    const std::int16_t* days = scheduleDays[static_cast<int>(DaySchedule::EveryThirdDay)];
    std::size_t offset = STR_HEADER_BYTES;
    int mismatches = 0;
    for (int body : {0, 1, 2, 4, 5, 6, 7, 8, 9, -1}) {
        for (std::int16_t month = 1; month <= 12; ++month) {
            for (int i = 0; i < 10; ++i) {
                const CalendarDate date{1987, month, static_cast<double>(days[i])};
                const RowPosition p = body < 0 ? moonRowPosition(theory, date)
                                               : planetRowPosition(theory, body, date, body == 9 ? 0 : 3);
                const auto bytes = encodePositionRecord(makePositionRecord(
                    body < 0 ? "Moon" : BODY_NAMES[body], planetRunDateText(days[i], monthNames[month], 1987),
                    p.magnitude, p.rightAscension, p.declination, body < 0 ? MOON_OBJECT_CODE : OBJECT_CODES[body]));
                if (std::memcmp(firstFile.data() + offset, bytes.data(), bytes.size()) != 0 && ++mismatches <= 5)
                    ADD_FAILURE() << "record at byte " << offset << " differs from the scalar row";
                offset += STR_RECORD_BYTES;
            }
        }
    }
    EXPECT_EQ(offset, 86622u - STR_CLOSING_BYTES);
}

// Nothing shows the listing: no row is formatted or written, and the file
// is the one of a listed run.
TEST_F(PlanetRunThreads, unseenListingIsNotFormatted) {
    CountingListing shown;
    ASSERT_EQ(runPlanets(fullJob("shown.str"), programTheory(), shown).outcome, RunOutcome::Completed);
    CountingListing unseen(0, false);
    ASSERT_EQ(runPlanets(fullJob("unseen.str"), programTheory(), unseen).outcome, RunOutcome::Completed);
    EXPECT_EQ(unseen.writes(), 0);
    EXPECT_EQ(unseen.polls(), 1200);
    EXPECT_GT(shown.writes(), 1200);
    EXPECT_TRUE(readFile("unseen.str") == readFile("shown.str"));
}

// Esc on the threads' run: the rows stop after the one it followed, the file
// of that name stays as it was and no other is left, whatever row it came at.
TEST_F(PlanetRunThreads, escapeStopsAParallelRunAtItsRow) {
    CountingListing whole;
    ASSERT_EQ(runPlanets(fullJob("whole.str"), programTheory(), whole, {1, SeriesPath::Best}).outcome,
              RunOutcome::Completed);
    // Where each row of the whole listing ends: a "\n\r" that follows
    // text (the headings end in "\n\n\r").
    const std::string& text = whole.text();
    std::vector<std::size_t> rowEnds;
    for (std::size_t i = 1; i + 1 < text.size(); ++i)
        if (text[i] == '\n' && text[i + 1] == '\r' && text[i - 1] != '\n') rowEnds.push_back(i + 2);
    ASSERT_EQ(rowEnds.size(), 1200u);

    for (int escAt : {1, 37, 600, 1199, 1200}) {
        SCOPED_TRACE(escAt);
        writeFile("full.str", "precious");
        CountingListing listing(escAt);
        const RunResult result = runPlanets(fullJob(), programTheory(), listing, {6, SeriesPath::Best});
        EXPECT_EQ(result.outcome, RunOutcome::Aborted);
        EXPECT_EQ(listing.polls(), escAt);
        EXPECT_EQ(readFile("full.str"), "precious");
        EXPECT_EQ(entries(), (std::vector<std::string>{"full.str", "whole.str"}));
        // The listing is the whole run's up to the end of that row.
        EXPECT_TRUE(listing.text() == text.substr(0, rowEnds[static_cast<std::size_t>(escAt) - 1]));
        EXPECT_EQ(ioErrorFlag, 0);
    }
}

// A failed write of the records or of the closing block on the threads'
// runs, the planet run's and the minor-body run's: every row listed, the
// error, no file, the old one kept.
TEST_F(PlanetRunThreads, failedWriteOfAParallelRunLeavesNoFile) {
    struct Case {
        const char* what;
        const char* file;
        int rows;
        std::function<RunResult(ListingSink&)> run;
    };
    const Case cases[] = {
        {"planet run", "full.str", 1200,
         [](ListingSink& sink) { return runPlanets(fullJob(), programTheory(), sink, {6, SeriesPath::Best}); }},
        {"minor-body run", "minor.str", 60,
         [](ListingSink& sink) {
             return runMinorPlanet(minorJob(), MINOR_SHARED, programTheory(), sink, {4, SeriesPath::Best});
         }},
    };
    for (const Case& c : cases) {
        // Writes: the header, the records, the closing block.
        for (int nth : {2, 3}) {
            SCOPED_TRACE(std::string(c.what) + ", write " + std::to_string(nth));
            writeFile(c.file, "precious");
            clearFileFaults();
            injectFileFault(FileOperation::Write, nth, ENOSPC);
            CountingListing listing;
            EXPECT_EQ(c.run(listing).outcome, RunOutcome::Failed);
            EXPECT_EQ(listing.polls(), c.rows);
            EXPECT_EQ(readFile(c.file), "precious");
            EXPECT_EQ(entries(), std::vector<std::string>{c.file});
            EXPECT_EQ(ioErrorFlag, 0);
            std::filesystem::remove(c.file);
        }
    }
}

// Terms that stop inside Jupiter's record: the run lists the bodies before
// it and Jupiter's headings, then stops with the loader's problem and leaves
// no file, on one thread as on several.
TEST_F(PlanetRunThreads, aRecordThatFailsToLoadStopsAParallelRunAtItsTable) {
    std::filesystem::create_directory("broken");
    std::filesystem::copy_file(VELORBIS_SOURCE_DIR "/data/PLANETS.NDX", "broken/PLANETS.NDX");
    // Jupiter's (record 5) terms start at term 12131.
    writeFile("broken/PLANETS.DAT", readFile(VELORBIS_SOURCE_DIR "/data/PLANETS.DAT").substr(0, 24 * 12131 + 1000));
    const TheoryFiles broken(folder_ + "/broken/");

    CountingListing whole;
    ASSERT_EQ(runPlanets(fullJob("whole.str"), programTheory(), whole).outcome, RunOutcome::Completed);
    const std::string jupiter =
        "\n\n\r  Jupiter\n\n\r  Astrometric J2000.0           RA              DEC           Magnitude\n\n\r";
    const std::size_t at = whole.text().find(jupiter);
    ASSERT_NE(at, std::string::npos);

    for (int threads : {1, 6}) {
        SCOPED_TRACE(threads);
        CountingListing listing;
        const RunResult result = runPlanets(fullJob(), broken, listing, {threads, SeriesPath::Best});
        EXPECT_EQ(result.outcome, RunOutcome::Failed);
        EXPECT_EQ(describeTheoryProblem(result.theory), "PLANETS.DAT is damaged: record 5 needs bytes beyond its end");
        EXPECT_EQ(listing.polls(), 4 * 120);   // the rows of the Sun, Mercury, Venus and Mars
        EXPECT_TRUE(listing.text() == whole.text().substr(0, at + jupiter.size()));
        EXPECT_EQ(entries(), (std::vector<std::string>{"broken", "whole.str"}));
        EXPECT_EQ(ioErrorFlag, 0);
    }
}

TEST_F(PlanetRunThreads, minorBodyRunHasTheSameBytesWhateverTheThreadsAndThePath) {
    struct Case {
        const char* what;
        PlanetRunOptions options;
        bool shown;
    };
    std::vector<Case> cases = {
        {"one thread", {1, SeriesPath::Best}, true},
        {"two threads", {2, SeriesPath::Best}, true},
        {"the machine's threads", {0, SeriesPath::Best}, true},
        {"more threads than blocks", {12, SeriesPath::Best}, true},
        {"baseline path, one thread", {1, SeriesPath::Baseline}, true},
        {"baseline path, the machine's threads", {0, SeriesPath::Baseline}, true},
        {"nothing shows the listing", {3, SeriesPath::Best}, false},
    };
    if (seriesPathAvailable(SeriesPath::Avx2)) cases.push_back({"AVX2 path, three threads", {3, SeriesPath::Avx2}, true});
    if (seriesPathAvailable(SeriesPath::Avx512))
        cases.push_back({"AVX-512 path, three threads", {3, SeriesPath::Avx512}, true});

    std::string firstFile, firstListing;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CountingListing listing(0, c.shown);
        const RunResult result = runMinorPlanet(minorJob(), MINOR_SHARED, programTheory(), listing, c.options);
        ASSERT_EQ(result.outcome, RunOutcome::Completed);
        EXPECT_EQ(listing.polls(), 60);
        const std::string file = readFile("minor.str");
        ASSERT_EQ(file.size(), strFileSize(60));
        if (!c.shown) {
            EXPECT_EQ(listing.writes(), 0);
        }
        if (firstFile.empty()) {
            firstFile = file;
            firstListing = listing.text();
            continue;
        }
        EXPECT_TRUE(file == firstFile);
        if (c.shown) {
            EXPECT_TRUE(listing.text() == firstListing);
        }
    }

    // The records are those of the rows computed one at a time, each with
    // its own Sun from the scalar series.
    const PlanetTheory earth = programTheory().load({0}).theory;
    const MinorPlanetJob job = minorJob();
    const OrbitElements elements = minorPlanetElements(job, MINOR_SHARED);
    OrbitFrame frame{};
    prepareOrbitFrame(elements, J2000_OBLIQUITY, frame);
    std::size_t offset = STR_HEADER_BYTES;
    for (const CalendarDate& date : minorBodyRunDates(MINOR_SHARED.startYear, MINOR_SHARED.startMonth)) {
        const auto bytes = encodePositionRecord(
            minorBodyRecord(job.name, date, minorBodyRowPosition(earth, date, elements, frame, false)));
        EXPECT_EQ(std::memcmp(firstFile.data() + offset, bytes.data(), bytes.size()), 0) << "record at byte " << offset;
        offset += STR_RECORD_BYTES;
    }
}

// Esc on the threads' minor-body run stops it at its row, within the first
// block, between blocks and at the last row; the earlier file stays.
TEST_F(PlanetRunThreads, escapeStopsAParallelMinorBodyRunAtItsRow) {
    CountingListing whole;
    ASSERT_EQ(runMinorPlanet(minorJob("whole.str"), MINOR_SHARED, programTheory(), whole, {1, SeriesPath::Best}).outcome,
              RunOutcome::Completed);
    for (int escAt : {1, 3, 9, 60}) {
        SCOPED_TRACE(escAt);
        writeFile("minor.str", "precious");
        CountingListing listing(escAt);
        const RunResult result = runMinorPlanet(minorJob(), MINOR_SHARED, programTheory(), listing, {4, SeriesPath::Best});
        EXPECT_EQ(result.outcome, RunOutcome::Aborted);
        EXPECT_EQ(listing.polls(), escAt);
        EXPECT_EQ(readFile("minor.str"), "precious");
        EXPECT_EQ(entries(), (std::vector<std::string>{"minor.str", "whole.str"}));
        // The heading and the rows before the one Esc came at.
        std::size_t end = whole.text().find("\n\n\r") + 3;
        for (int row = 1; row < escAt; ++row) end = whole.text().find("\n\r", end) + 2;
        EXPECT_TRUE(listing.text() == whole.text().substr(0, end));
        EXPECT_EQ(ioErrorFlag, 0);
    }
}

}  // namespace
