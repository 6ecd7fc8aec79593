// Loading and releasing records of PLANETS.NDX / PLANETS.DAT: what is loaded,
// what the loader says on the screen, and that bad files are never trusted.
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <string>

#include "TheoryFixture.h"
#include "astro/TheoryPosition.h"
#include "astro/TheoryStore.h"
#include "console/Console.h"
#include "console/DeviceError.h"
#include "console/FileFaults.h"
#include "console/Screen.h"

namespace {

using namespace theory_fixture;

// Row text from a column on, without the blanks at its end.
std::string screenText(int row, int column) {
    // Columns count from 1 and string positions from 0. The cut is made in bytes of UTF-8, so the
    // column is right only while the text before it is plain ASCII.
    std::string text = screenRowUtf8(row).substr(static_cast<std::size_t>(column - 1));
    // On a blank row nothing is found and npos + 1 wraps to 0, so the whole text is erased and the
    // result is the empty string the tests compare with.
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

// The coordinates start as ones, so zeros prove that theoryPosition wrote them for a record that
// is not loaded.
void expectZeros(int record) {
    SphericalCoord p{1.0, 1.0, 1.0};
    theoryPosition(record, 0.3, p);
    EXPECT_EQ(p.longitude, 0.0);
    EXPECT_EQ(p.latitude, 0.0);
    EXPECT_EQ(p.radius, 0.0);
}

// The loader reports on the screen and through ioErrorFlag, both reached through free functions
// rather than a returned result. A headless screen lets the tests read the messages and the cursor
// back.
class TheoryStoreTest : public TheoryFolder {
protected:
    void SetUp() override {
        useHeadlessBackend();
        TheoryFolder::SetUp();
    }
};

TEST_F(TheoryStoreTest, LoaderReportsEachMissingFileAtTheCursorOnALineOfItsOwn) {
    struct Case {
        bool indexPresent, termsPresent;
        // The messages in the order they must appear, one to a row.
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {false, false, {"Index file not found !!!", "Planetary terms file not found !!!"}},
        {false, true, {"Index file not found !!!"}},
        {true, false, {"Planetary terms file not found !!!"}},
    };
    for (const Case& c : cases) {
        useHeadlessBackend();
        // Both files are written first and the absent ones then removed, so a file that stays is a
        // sound one and only the missing file can stop the load.
        writeTheory({{3, constantRecord(1.0, 0.0, 1.0)}});
        if (!c.indexPresent) removeFile("PLANETS.NDX");
        if (!c.termsPresent) removeFile("PLANETS.DAT");
        // The case before left the flag at 1; without this the check below would pass even if the
        // loader never raised it.
        ioErrorFlag = 0;
        // Column 12 of row 7: starting in the middle of a row tells a message written at the
        // cursor from one that begins a new line.
        gotoXY(12, 7);

        loadPlanetTheory(3);

        EXPECT_FALSE(isTheoryLoaded(3));
        EXPECT_EQ(ioErrorFlag, 1) << "a run must not go on without the record";
        EXPECT_EQ(screenText(7, 12), c.lines[0]);
        for (std::size_t k = 1; k < c.lines.size(); ++k) {
            // Only the first message starts at the cursor's column; the next one begins at column
            // 1 of the row below.
            EXPECT_EQ(screenText(7 + static_cast<int>(k), 1), c.lines[k]);
        }
        const ScreenPosition cursor = cursorScreenPosition();
        // Every message ends its line, so two messages from row 7 leave the cursor on row 9 and
        // one leaves it on row 8.
        EXPECT_EQ(cursor.row, 7 + static_cast<int>(c.lines.size()));
        EXPECT_EQ(cursor.column, 1);
        expectZeros(3);
    }
}

TEST_F(TheoryStoreTest, NumbersOutsideTheRecordsAreIgnoredWithoutTouchingTheFiles) {
    // No files at all: any attempt to open them would write a message.
    gotoXY(1, 1);
    for (int record : {9, 10, -1, -32768, 32767}) {
        loadPlanetTheory(record);
        releasePlanetTheory(record);
        // Both lookups must answer a number outside the records with null instead of reaching past
        // their tables.
        EXPECT_EQ(theoryColumns(record).amplitude, nullptr);
        EXPECT_EQ(theoryIndexEntry(record), nullptr);
    }
    // Such a number counts as nothing to do, not as a failure: the flag stays down and the cursor
    // does not move.
    EXPECT_EQ(ioErrorFlag, 0);
    EXPECT_EQ(screenText(1, 1), "");
    EXPECT_EQ(cursorScreenPosition().column, 1);
    EXPECT_EQ(cursorScreenPosition().row, 1);
}

TEST_F(TheoryStoreTest, LoadsExactlyTheTermsOfTheRecordFromItsFirstTermIndex) {
    // Records 1 and 2 lie before record 4 in the terms file, so record 4's
    // terms must start at its own first-term index; empty series take no room.
    RecordSeries four;
    four[cell(0, 0)] = {{1.0, 2.0, 3.0}, {4.0, 5.0, 6.0}};
    four[cell(1, 3)] = {{7.0, 8.0, 9.0}};
    // All four terms follow the pattern 3t + 1, 3t + 2, 3t + 3, so one loop can check every place.
    // This one is the radius's power-5 series, the last cell of the entry.
    four[cell(2, 5)] = {{10.0, 11.0, 12.0}};
    writeTheory({{1, constantRecord(0.1, 0.2, 0.3)}, {2, constantRecord(0.4, 0.5, 0.6)}, {4, four}});

    loadPlanetTheory(4);

    ASSERT_TRUE(isTheoryLoaded(4));
    EXPECT_FALSE(isTheoryLoaded(1));
    EXPECT_EQ(ioErrorFlag, 0);
    const TheoryIndexRecord& entry = *theoryIndexEntry(4);
    // Two records of three terms each come first in the terms file.
    EXPECT_EQ(entry.cells[0].firstTerm, 6);
    EXPECT_EQ(entry.cells[cell(0, 0)].termCount, 2);
    EXPECT_EQ(entry.cells[cell(1, 3)].termCount, 1);
    EXPECT_EQ(entry.cells[cell(2, 5)].termCount, 1);
    EXPECT_EQ(entry.cells[cell(1, 0)].termCount, 0);
    const TheoryColumns terms = theoryColumns(4);
    for (int t = 0; t < 4; ++t) {
        EXPECT_EQ(terms.amplitude[t], 3.0 * t + 1.0) << t;
        EXPECT_EQ(terms.phase[t], 3.0 * t + 2.0) << t;
        EXPECT_EQ(terms.frequency[t], 3.0 * t + 3.0) << t;
    }
}

TEST_F(TheoryStoreTest, ARecordOfTheLargestSizeIsOneBlock) {
    std::array<int, THEORY_SERIES> counts{};
    counts[cell(0, 0)] = 2000;
    // 2000 + 730 = 2730, the largest total accepted.
    counts[cell(2, 1)] = 730;
    std::vector<TheoryTerm> terms(THEORY_MAX_RECORD_TERMS, TheoryTerm{1e-6, 0.0, 0.0});
    std::string index;
    for (int r = 0; r < THEORY_RECORDS; ++r) index += indexRecordBytes(0, r == 5 ? counts : decltype(counts){});
    writeFile("PLANETS.NDX", index);
    writeFile("PLANETS.DAT", termBytes(terms));

    loadPlanetTheory(5);

    ASSERT_TRUE(isTheoryLoaded(5));
    EXPECT_EQ(ioErrorFlag, 0);
    SphericalCoord p{};
    theoryPosition(5, 0.0, p);
    EXPECT_NEAR(p.radius, 0.0, 1e-15);   // the R power-1 terms vanish at T = 0
    theoryPosition(5, 10.0, p);
    // At T = 10, tau is 1, so the 730 power-1 terms of 1e-6 add up undiminished.
    EXPECT_NEAR(p.radius, 730e-6, 1e-15);
}

// Each case writes files that no sound theory holds; the record must stay
// unloaded, the flag must be up, and evaluating it must give zeros.
TEST_F(TheoryStoreTest, MalformedFilesAreRefused) {
    struct Case {
        const char* name;
        std::string index;
        // Length of the terms file, counted in terms.
        int termsInFile;
    };
    auto recordAt2 = [](int firstTerm, std::array<int, THEORY_SERIES> counts) {
        std::string index;
        for (int r = 0; r < THEORY_RECORDS; ++r) index += indexRecordBytes(r == 2 ? firstTerm : 0, r == 2 ? counts : decltype(counts){});
        return index;
    };
    std::array<int, THEORY_SERIES> negative{};
    // The total of 5 - 1 = 4 is acceptable in itself, so each count has to be checked on its own.
    negative[cell(0, 0)] = 5;
    negative[cell(1, 2)] = -1;
    std::array<int, THEORY_SERIES> tooMany{};
    tooMany[cell(0, 0)] = 2000;
    // Brings the total to 2731, one more than a block holds.
    tooMany[cell(2, 0)] = 731;
    std::array<int, THEORY_SERIES> ten{};
    ten[cell(0, 0)] = 10;
    std::array<int, THEORY_SERIES> wrapsToNegative{};
    // 18 x 2000 would pass a check that only looked at the sum in 16 bits.
    wrapsToNegative.fill(2000);

    // A file of 3000 terms is long enough for any permitted record, so there the index must be the
    // cause. Where the terms file is too short, ten terms from index 5 need 15 terms and it has
    // 14.
    const Case cases[] = {
        {"negative term count", recordAt2(0, negative), 3000},
        {"more terms than one block holds", recordAt2(0, tooMany), 3000},
        {"counts whose sum overflows 16 bits", recordAt2(0, wrapsToNegative), 3000},
        {"negative first-term index", recordAt2(-4, ten), 3000},
        {"terms past the end of the terms file", recordAt2(5, ten), 14},
        {"index shorter than the record", recordAt2(0, ten).substr(0, 72 * 2 + 40), 3000},
        {"index ending before the record", recordAt2(0, ten).substr(0, 72), 3000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile("PLANETS.NDX", c.index);
        writeFile("PLANETS.DAT", termBytes(std::vector<TheoryTerm>(c.termsInFile, TheoryTerm{0.5, 0.0, 0.0})));
        ioErrorFlag = 0;
        // Whatever an earlier load left in the entry must survive the refusal.
        const TheoryIndexRecord before = *theoryIndexEntry(2);

        loadPlanetTheory(2);

        EXPECT_FALSE(isTheoryLoaded(2));
        EXPECT_EQ(ioErrorFlag, 1);
        expectZeros(2);
        // The loader has to check the counts it read before storing them in the entry. Only the
        // counts are compared here, not the first-term index.
        for (int c2 = 0; c2 < THEORY_SERIES; ++c2) {
            EXPECT_EQ(theoryIndexEntry(2)->cells[c2].termCount, before.cells[c2].termCount)
                << "the refused counts were kept";
        }
    }
}

TEST_F(TheoryStoreTest, DeviceErrorWhileReadingTheTermsLeavesTheRecordUnloaded) {
    writeTheory({{6, constantRecord(1.0, 0.0, 9.5)}});
    injectFileFault(FileOperation::Read, 2, EIO);   // the index read passes, the terms read fails

    loadPlanetTheory(6);

    // A failure after the index was accepted must end like a refused file: no record, the flag up
    // and zeros from theoryPosition.
    EXPECT_FALSE(isTheoryLoaded(6));
    EXPECT_EQ(ioErrorFlag, 1);
    expectZeros(6);
}

TEST_F(TheoryStoreTest, ReleaseIsHarmlessTwiceAndTheRecordLoadsAgain) {
    writeTheory({{3, constantRecord(1.0, 0.0, 1.0)}});
    loadPlanetTheory(3);
    ASSERT_TRUE(isTheoryLoaded(3));
    releasePlanetTheory(3);
    releasePlanetTheory(3);
    EXPECT_FALSE(isTheoryLoaded(3));
    // Counts in an entry therefore do not show that its terms are in memory; only isTheoryLoaded
    // tells that.
    EXPECT_EQ(theoryIndexEntry(3)->cells[0].termCount, 1) << "the counts outlive the release";

    loadPlanetTheory(3);
    EXPECT_TRUE(isTheoryLoaded(3));
    // Releasing everything must also bear repetition, with no record loaded the second time.
    releaseAllPlanetTheory();
    releaseAllPlanetTheory();
    EXPECT_FALSE(isTheoryLoaded(3));
    EXPECT_EQ(ioErrorFlag, 0);
}

TEST_F(TheoryStoreTest, LoadingALoadedRecordKeepsItsTermsAndReadsNothing) {
    writeTheory({{2, constantRecord(1.0, 0.0, 0.72)}});
    loadPlanetTheory(2);
    // The address is kept, not the values: a second load that read the same terms into a new block
    // would otherwise go unnoticed.
    const double* terms = theoryColumns(2).amplitude;
    ASSERT_NE(terms, nullptr);
    // With both files gone, any attempt to read them again would raise the flag and write a
    // message at the cursor.
    removeFile("PLANETS.NDX");
    removeFile("PLANETS.DAT");
    gotoXY(1, 1);

    loadPlanetTheory(2);

    EXPECT_EQ(theoryColumns(2).amplitude, terms);
    EXPECT_EQ(ioErrorFlag, 0);
    EXPECT_EQ(screenText(1, 1), "");
}

TEST_F(TheoryStoreTest, ALongPrefixIsUsedWhole) {
    // Well past the 83 characters a fixed buffer of the original would take.
    const std::string deep = folder_ + "/" + std::string(100, 'd') + "/";
    std::filesystem::create_directories(deep);
    const std::string saved = folder_;
    // writeTheory writes into folder_, so it is pointed at the deep folder for that one call.
    // folder_ is kept without the closing slash, while the prefix given to initPlanetTheory ends
    // with one.
    folder_ = deep.substr(0, deep.size() - 1);
    writeTheory({{0, constantRecord(1.75, 0.0, 1.0)}});
    folder_ = saved;
    // Must come before the load, which looks for the files under this prefix; a prefix cut short
    // would name a folder without them.
    initPlanetTheory(deep.c_str());

    loadPlanetTheory(0);

    EXPECT_TRUE(isTheoryLoaded(0));
    EXPECT_EQ(ioErrorFlag, 0);
}

}  // namespace
