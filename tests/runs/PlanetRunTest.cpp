// The Sun, Moon and planets run, driven through the keys from the title
// screen to "Quit program", and the STR file it leaves.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "console/CodePage437.h"
#include "system/FileFaults.h"
#include "console/Headless.h"
#include "jobs/JobSettings.h"
#include "runs/ListingSink.h"
#include "runs/PlanetRun.h"
#include "runs/ProgramSession.h"
#include "runs/RunFolder.h"
#include "runs/Sexagesimal.h"

namespace {

using namespace keys;

const char* const NAMES[10] = {"Sun", "Mercury", "Venus", "Mars", "Jupiter", "Saturn", "Uranus", "Neptune", "Pluto", "Moon"};
const int CODES[10] = {63, 66, 67, 68, 69, 70, 71, 74, 75, 62};
const char* const MONTHS[13] = {"", "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
// Days of each schedule, and the form's default schedule of every body (job order).
const std::vector<int> DAYS[5] = {{}, {1, 15}, {1, 11, 21}, {1, 8, 15, 23}, {1, 4, 7, 10, 13, 16, 19, 22, 25, 28}};
const int DEFAULT_SCHEDULES[10] = {2, 3, 2, 2, 2, 1, 1, 1, 1, 4};

// Keys from the title screen to the planet form, the year typed, the
// schedules stepped to the wanted ones, the file name left or replaced, and
// Enter on "Execute Calculation".
std::vector<int> planetRunKeys(int year, const int (&schedules)[10], const std::string& fileName = "") {
    std::vector<int> k;
    add(k, {ENTER, ENTER});  // title screen, "Sun, moon and planets"
    add(k, std::to_string(year));
    add(k, {ENTER});
    for (int i = 0; i < 10; ++i) {
        repeat(k, SPACE, (schedules[i] - DEFAULT_SCHEDULES[i] + 5) % 5);
        add(k, {ENTER});
    }
    if (!fileName.empty()) {
        clearField(k, 20);
        add(k, fileName);
    }
    add(k, {ENTER, ENTER});  // file name, "Execute Calculation"
    return k;
}

// After the closing box: dismiss it, "Previous Menu", "Quit program".
std::vector<int> afterTheBox() {
    std::vector<int> k{ENTER, ENTER};
    quitFromMainMenu(k);
    return k;
}

struct ExpectedRecord {
    std::string label;
    int code;
    int slot;  // job order: 0 Sun ... 9 Moon
};

// Body by body in BodyIndex order, the Moon last; months, then days.
std::vector<ExpectedRecord> expectedRecords(int year, const int (&schedules)[10]) {
    std::vector<ExpectedRecord> records;
    for (int slot = 0; slot < 10; ++slot) {
        for (int month = 1; month <= 12; ++month) {
            for (int day : DAYS[schedules[slot]]) {
                char label[40];
                std::snprintf(label, sizeof label, "%s%4d %s %d", NAMES[slot], day, MONTHS[month], year);
                records.push_back({label, CODES[slot], slot});
            }
        }
    }
    return records;
}

TEST(PlanetMagnitude, roundedToATenthWithHalvesUpward) {
    const std::pair<double, double> cases[] = {{-2.25, -2.2}, {1.25, 1.3}, {-2.26, -2.3}, {-0.04, -0.0},
                                               {-0.05, 0.0},  {0.05, 0.1}, {13.849, 13.8}};
    for (const auto& [in, out] : cases) EXPECT_DOUBLE_EQ(roundMagnitude(in), out) << in;
    char text[8];
    std::snprintf(text, sizeof text, "%4.1f", roundMagnitude(-2.25));
    EXPECT_STREQ(text, "-2.2");
    std::snprintf(text, sizeof text, "%4.1f", roundMagnitude(1.25));
    EXPECT_STREQ(text, " 1.3");
}

class PlanetRun : public RunFolder {};

TEST_F(PlanetRun, defaultScheduleOfAYear) {
    const SessionResult session = runSession(planetRunKeys(1995, DEFAULT_SCHEDULES), afterTheBox());
    EXPECT_EQ(session.status, 0);
    ASSERT_EQ(entries(), std::vector<std::string>{"plan1995.str"});

    const std::string bytes = readFile("plan1995.str");
    const std::vector<ExpectedRecord> expected = expectedRecords(1995, DEFAULT_SCHEDULES);
    ASSERT_EQ(expected.size(), 408u);
    ASSERT_EQ(bytes.size(), 222 + 72 * expected.size());
    EXPECT_EQ(bytes.substr(0, 32), "CELGRAPH V1.0 STR" + std::string(14, ' ') + '\0');
    EXPECT_EQ(bytes.substr(32, 31), "Planet, Moon and Sun positions ");
    EXPECT_EQ(int16At(bytes, 192), 408);
    EXPECT_EQ(bytes.substr(bytes.size() - 28), std::string("\0\0\0\0\0\0\1\0", 8) + std::string(20, '\0'));

    const std::vector<DecodedRecord> records = decodeRecords(bytes);
    ASSERT_EQ(records.size(), expected.size());
    double moonLeast = 1, moonMost = 0;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const DecodedRecord& r = records[i];
        SCOPED_TRACE(expected[i].label);
        EXPECT_EQ(r.label, expected[i].label);
        EXPECT_EQ(r.objectCode, expected[i].code);
        EXPECT_EQ(r.flag, 1);
        EXPECT_TRUE(r.reservedZero);
        EXPECT_GE(r.rightAscension, 0.0);
        EXPECT_LT(r.rightAscension, 1440.0);
        EXPECT_LE(std::fabs(r.declination), 5400.0);
        if (expected[i].slot == 0) {
            EXPECT_EQ(r.magnitude, 0.0f);
        } else if (expected[i].slot == 9) {
            EXPECT_GE(r.magnitude, 0.0f);
            EXPECT_LE(r.magnitude, 1.0f);
            moonLeast = std::min(moonLeast, static_cast<double>(r.magnitude));
            moonMost = std::max(moonMost, static_cast<double>(r.magnitude));
        } else {
            // Rounded to a tenth, stored as the nearest float of that tenth.
            EXPECT_EQ(r.magnitude, static_cast<float>(std::round(r.magnitude * 10.0) / 10.0));
        }
    }
    // Every third day catches both a nearly new and a nearly full Moon.
    EXPECT_LT(moonLeast, 0.05);
    EXPECT_GT(moonMost, 0.95);

    // Magnitudes of the season, as almanacs give them for 1995.
    auto magnitudeOf = [&](const std::string& label) {
        for (std::size_t i = 0; i < records.size(); ++i)
            if (records[i].label == label) return records[i].magnitude;
        ADD_FAILURE() << "no record " << label;
        return 99.0f;
    };
    EXPECT_NEAR(magnitudeOf("Venus   1 Jan 1995"), -4.6, 0.25);
    EXPECT_NEAR(magnitudeOf("Jupiter   1 Jun 1995"), -2.5, 0.25);
    EXPECT_NEAR(magnitudeOf("Saturn   1 Sep 1995"), 0.8, 0.4);
    EXPECT_NEAR(magnitudeOf("Pluto   1 Jun 1995"), 13.8, 0.3);

    // Positions of some days of the year against the independent calculation
    // of the position reference test (equator and equinox J2000.0).
    struct Check {
        const char* label;
        double raDegrees, decDegrees;
    };
    const Check checks[] = {
        {"Sun  11 Oct 1995", 195.91568757, -6.78042935},  {"Mercury  23 Aug 1995", 172.15680408, 3.38439573},
        {"Venus  21 Mar 1995", 323.90596061, -14.56793456}, {"Jupiter  21 Nov 1995", 259.45370470, -22.77413447},
        {"Saturn  15 Jun 1995", 355.69960919, -4.08181937}, {"Neptune  15 Dec 1995", 295.93836637, -20.79818936},
        {"Moon   4 Apr 1995", 55.87011117, 17.71789322},
    };
    for (const Check& check : checks) {
        bool found = false;
        for (const DecodedRecord& r : records) {
            if (r.label != check.label) continue;
            found = true;
            // Minutes of time and of arc: 4 minutes of time a degree.
            EXPECT_NEAR(r.rightAscension / 4.0, check.raDegrees, 1.0 / 3600 / std::cos(check.decDegrees * M_PI / 180))
                << check.label;
            EXPECT_NEAR(r.declination / 60.0, check.decDegrees, 1.0 / 3600) << check.label;
        }
        EXPECT_TRUE(found) << check.label;
    }

    // The completed box over the listing, whose last rows are the Moon's.
    const ScreenRows* screen = session.screenShowing("The calculations have been completed and the file");
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(glyphsOf(*screen, 14, 4), "╔");
    EXPECT_EQ(glyphsOf(*screen, 16, 5, 49), "The calculations have been completed and the file");
    EXPECT_EQ(glyphsOf(*screen, 20, 6, 41), "saved to disc.  Press any key to continue");
    const DecodedRecord& last = records.back();
    char lastRow[100];
    std::snprintf(lastRow, sizeof lastRow, "  28 Dec 1995              %s      %s      %4.2f",
                  rightAscensionText(last.rightAscension / 60.0 / 3.819718634205488, 6).c_str(),
                  declinationText(last.declination / 60.0 / 57.29577951308232, 5).c_str(), last.magnitude);
    EXPECT_EQ(glyphsOf(*screen, 1, 23, 68), "║" + cp437ToUtf8(lastRow));
    EXPECT_EQ(glyphsOf(*screen, 1, 24, 3), "║  ");  // the cursor's empty row
}

const int ONLY_MOON[10] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 4};
const int NOTHING[10] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

TEST_F(PlanetRun, onlyTheMoon) {
    const SessionResult session = runSession(planetRunKeys(1995, ONLY_MOON), afterTheBox());
    EXPECT_EQ(session.status, 0);
    const std::string bytes = readFile("plan1995.str");
    ASSERT_EQ(bytes.size(), 8862u);
    const std::vector<DecodedRecord> records = decodeRecords(bytes);
    const std::vector<ExpectedRecord> expected = expectedRecords(1995, ONLY_MOON);
    ASSERT_EQ(records.size(), 120u);
    for (std::size_t i = 0; i < records.size(); ++i) {
        EXPECT_EQ(records[i].label, expected[i].label);
        EXPECT_EQ(records[i].objectCode, 62);
    }
    EXPECT_NE(session.screenShowing("The calculations have been completed and the file"), nullptr);
}

TEST_F(PlanetRun, nothingScheduledCreatesNoFile) {
    std::vector<int> later{ENTER, ENTER};  // the box, then "Previous Menu"
    quitFromMainMenu(later);
    const SessionResult session = runSession(planetRunKeys(1995, NOTHING), later);
    EXPECT_EQ(session.status, 0);
    EXPECT_TRUE(entries().empty());
    ASSERT_FALSE(session.screens.empty());
    const ScreenRows& box = session.screens.front();
    EXPECT_EQ(glyphsOf(box, 10, 5, 34), "╔" + repeat("═", 32) + "╗");
    EXPECT_EQ(glyphsOf(box, 12, 6, 30), "Nothing to calculate is there?");
    // The form is still under the box: no run screen was drawn.
    EXPECT_EQ(session.screenShowing("Calculation in progress"), nullptr);
}

// The listing as a scripted run sees it: headings in body order, the Moon's
// last, one row a record.
TEST_F(PlanetRun, listingTextOfAShortRun) {
    PlanetJob job{};
    job.year = 2000;
    for (DaySchedule& s : job.schedules) s = DaySchedule::None;
    job.schedules[0] = DaySchedule::TwiceMonthly;   // Sun
    job.schedules[5] = DaySchedule::TwiceMonthly;   // Saturn
    job.schedules[8] = DaySchedule::TwiceMonthly;   // Pluto
    job.schedules[9] = DaySchedule::TwiceMonthly;   // Moon
    std::snprintf(job.fileName, sizeof job.fileName, "short.str");
    std::ostringstream listing;
    PlainTextListing text(listing);
    const RunResult result = runPlanets(job, TheoryFiles(VELORBIS_SOURCE_DIR "/data/"), text);
    EXPECT_EQ(result.outcome, RunOutcome::Completed);
    EXPECT_EQ(result.records, 96);

    std::vector<std::string> lines;
    std::istringstream in(listing.str());
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    // Each body: two blank lines, its name, a blank line, the column heading,
    // a blank line, 24 rows; the Moon's heading is one line.
    ASSERT_EQ(lines.size(), 3u * (6 + 24) + 4 + 24);
    EXPECT_EQ(lines[2], "  Sun");
    EXPECT_EQ(lines[4], "  Astrometric J2000.0           RA              DEC");
    EXPECT_EQ(lines[32], "  Saturn");
    EXPECT_EQ(lines[34], "  Astrometric J2000.0           RA              DEC           Magnitude");
    EXPECT_EQ(lines[62], "  Pluto");
    EXPECT_EQ(lines[92], "  Moon                          RA              DEC           Phase");
    // Row layout: date, right ascension, declination, and the last column.
    const std::string& sunRow = lines[6];
    EXPECT_EQ(sunRow.substr(0, 27), "   1 Jan 2000              ");
    EXPECT_EQ(sunRow.size(), 27u + 12 + 6 + 13);  // the degree sign is two bytes in UTF-8
    EXPECT_EQ(lines[36].substr(0, 27), "   1 Jan 2000              ");
    EXPECT_EQ(lines[37].substr(0, 27), "  15 Jan 2000              ");
    EXPECT_EQ(lines[36].size(), 27u + 12 + 6 + 13 + 10);
    EXPECT_EQ(lines[36][lines[36].size() - 2], '.');    // "%4.1f"
    EXPECT_EQ(lines[94][lines[94].size() - 3], '.');    // "%4.2f"
    const ClosingBox box = closingBox(result);
    ASSERT_EQ(box.count, 2);
    EXPECT_EQ(std::string(box.lines[0]) + " " + box.lines[1],
              "The calculations have been completed and the file saved to disc.  Press any key to continue");
    EXPECT_EQ(readFile("short.str").size(), 222u + 72 * 96);
}

// Esc while Saturn's rows are listed: the run stops, no file is left and the
// file that had the name is untouched.
TEST_F(PlanetRun, escapeDuringTheRunKeepsTheOldFile) {
    writeFile("plan1995.str", "precious");
    std::vector<int> k = planetRunKeys(1995, DEFAULT_SCHEDULES);
    // Rows before Saturn: 36 + 48 + 36 * 3; an arrow key and a letter on the
    // way are dropped without stopping it.
    repeat(k, HEADLESS_NOTHING_WAITING, 200);
    add(k, {0, 72, 'x'});
    repeat(k, HEADLESS_NOTHING_WAITING, 10);
    add(k, {ESC});
    const SessionResult session = runSession(k, afterTheBox());
    EXPECT_EQ(session.status, 0);
    EXPECT_EQ(readFile("plan1995.str"), "precious");
    EXPECT_EQ(entries(), std::vector<std::string>{"plan1995.str"});
    const ScreenRows* screen = session.screenShowing("Esc has been pressed and the calculation has been");
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(glyphsOf(*screen, 14, 4), "╔");
    EXPECT_EQ(glyphsOf(*screen, 16, 5, 49), "Esc has been pressed and the calculation has been");
    EXPECT_NE((*screen)[6].find("aborted.  Press any key to continue"), std::string::npos);
    // One key a row: 200 rows polled empty, the arrow key, the letter, ten
    // more, then Esc after row 213, Saturn's 21st (1 November); the listing
    // stops there.
    EXPECT_EQ(glyphsOf(*screen, 1, 23, 14), "║   1 Nov 1995");
    EXPECT_EQ(glyphsOf(*screen, 1, 22, 14), "║  15 Oct 1995");
}

// The error box of a failure during the run, at column 10, row 4.
void expectRunErrorBox(const SessionResult& session, int row) {
    const ScreenRows* screen = session.screenShowing("An Error has occurred and the calculation");
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(glyphsOf(*screen, 10, row), "╔");
    EXPECT_EQ(glyphsOf(*screen, 14, row + 1, 41), "An Error has occurred and the calculation");
    EXPECT_EQ(glyphsOf(*screen, 12, row + 2, 46), "has been abandonned, press any key to continue");
    EXPECT_EQ(session.screenShowing("The calculations have been completed"), nullptr);
}

TEST_F(PlanetRun, failingWritesEndInTheErrorBoxAndNoFile) {
    struct Fault {
        const char* what;
        FileOperation operation;
        int nth;
        int error;
    };
    // Writes: the header, then all records at once, then the closing block.
    const Fault faults[] = {
        {"disc full at the records", FileOperation::Write, 2, ENOSPC},
        {"device error at the records", FileOperation::Write, 2, EIO},
        {"disc full at the closing block", FileOperation::Write, 3, ENOSPC},
    };
    for (const Fault& fault : faults) {
        SCOPED_TRACE(fault.what);
        writeFile("plan1995.str", "precious");
        clearFileFaults();
        injectFileFault(fault.operation, fault.nth, fault.error);
        const SessionResult session = runSession(planetRunKeys(1995, DEFAULT_SCHEDULES), afterTheBox());
        EXPECT_EQ(session.status, 0);
        expectRunErrorBox(session, 4);
        EXPECT_EQ(readFile("plan1995.str"), "precious");
        EXPECT_EQ(entries(), std::vector<std::string>{"plan1995.str"});
        EXPECT_EQ(ioErrorFlag, 0);
    }
}

// The records are written once the last row is listed: a write that fails
// then leaves the whole listing under the error box, and no file.
TEST_F(PlanetRun, aFailedWriteOfTheRecordsComesAfterTheWholeListing) {
    injectFileFault(FileOperation::Write, 2, ENOSPC);
    const SessionResult session = runSession(planetRunKeys(1995, DEFAULT_SCHEDULES), afterTheBox());
    EXPECT_EQ(session.status, 0);
    expectRunErrorBox(session, 4);
    EXPECT_TRUE(entries().empty());
    const ScreenRows* screen = session.screenShowing("An Error has occurred and the calculation");
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(glyphsOf(*screen, 1, 23, 14), "║  28 Dec 1995");
    EXPECT_EQ(glyphsOf(*screen, 1, 24, 3), "║  ");
}

// A failed write does not linger to refuse the next run, which completes.
TEST_F(PlanetRun, aFailedWriteLeavesTheNextRunSound) {
    writeFile("plan1995.str", "precious");
    injectFileFault(FileOperation::Write, 2, EIO);
    const std::vector<int> k = planetRunKeys(1995, DEFAULT_SCHEDULES);
    // The box, "Previous Menu", up from "Minor planets" to the planet form,
    // its fields as they are, and "Execute Calculation" once more.
    std::vector<int> later{ENTER, ENTER, 0, 72, ENTER};
    repeat(later, ENTER, 12);
    add(later, {ENTER});
    const std::vector<int> end = afterTheBox();
    later.insert(later.end(), end.begin(), end.end());
    const SessionResult session = runSession(k, later);
    EXPECT_EQ(session.status, 0);
    EXPECT_NE(session.screenShowing("An Error has occurred and the calculation"), nullptr);
    EXPECT_NE(session.screenShowing("The calculations have been completed and the file"), nullptr);
    EXPECT_EQ(readFile("plan1995.str").size(), 222u + 72 * 408);
}

// A name the run cannot use: the error box at row 5 over the form, and
// nothing else happens.
TEST_F(PlanetRun, unusableNamesAreRefusedBeforeTheRun) {
    std::filesystem::create_symlink(VELORBIS_SOURCE_DIR "/data/PLANETS.DAT", "theory.str");
    ASSERT_EQ(mkfifo("fifo.str", 0644), 0);
    const std::string before = readFile(VELORBIS_SOURCE_DIR "/data/PLANETS.DAT");
    for (const char* name : {"PLANETS.NDX", "planets.dat", "theory.str", "missing\\plan.str", "C:\\DATA\\PLAN.STR",
                             "/proc/plan.str", "fifo.str"}) {
        SCOPED_TRACE(name);
        const SessionResult session = runSession(planetRunKeys(1995, DEFAULT_SCHEDULES, name), afterTheBox());
        EXPECT_EQ(session.status, 0);
        expectRunErrorBox(session, 5);
        EXPECT_EQ(session.screenShowing("Calculation in progress"), nullptr);
        EXPECT_EQ(entries(), (std::vector<std::string>{"fifo.str", "theory.str"}));
    }
    EXPECT_TRUE(std::filesystem::is_fifo("fifo.str"));
    EXPECT_EQ(readFile(VELORBIS_SOURCE_DIR "/data/PLANETS.DAT"), before);
}

// Theory files whose terms stop short: the Earth cannot be loaded, so the
// run stops with the error box instead of listing wrong positions.
TEST_F(PlanetRun, aTheoryRecordThatFailsToLoadStopsTheRun) {
    std::filesystem::create_directory("broken");
    std::filesystem::copy_file(VELORBIS_SOURCE_DIR "/data/PLANETS.NDX", "broken/PLANETS.NDX");
    writeFile("broken/PLANETS.DAT", readFile(VELORBIS_SOURCE_DIR "/data/PLANETS.DAT").substr(0, 2400));
    const std::string data = folder_ + "/broken/";
    ::testing::internal::CaptureStderr();
    const SessionResult session = runSession(planetRunKeys(1995, DEFAULT_SCHEDULES), afterTheBox(), data);
    const std::string err = ::testing::internal::GetCapturedStderr();
    // The box during the session; what was wrong on standard error at its end.
    EXPECT_EQ(session.status, 1);
    expectRunErrorBox(session, 4);
    EXPECT_EQ(entries(), std::vector<std::string>{"broken"});
    EXPECT_EQ(err, "velorbis: PLANETS.DAT is damaged: record 3 needs bytes beyond its end\n");
}

}  // namespace
