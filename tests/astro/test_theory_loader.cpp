// Building theory records from the bytes of PLANETS.NDX / PLANETS.DAT: what
// is built, and that bad files are never trusted and are reported with the
// file at fault and what is wrong with it.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "TheoryFixture.h"
#include "astro/TheoryLoader.h"
#include "astro/TheoryPosition.h"

namespace {

using namespace theory_fixture;

// Checks that a loader turns a pair of index and terms files into in-memory records, or refuses
// them with a reason. Tests write the two files, call load for one record number, then look in
// theory() for the built record or in problem() for the file at fault. Some go on to
// theoryPosition, so that the loaded terms are also judged by the distance they add up to. Others
// call loadTheoryRecord or loadPlanetTheory directly, for the program's own data files or for
// several records at once.
class TheoryLoaderTest : public TheoryFolder {};

TEST_F(TheoryLoaderTest, NumbersOutsideTheRecordsAreRefusedWithoutReading) {
    // No files at all: any read would find them empty and say so otherwise.
    for (int record : {9, 10, -1, -32768, 32767}) {
        // Valid numbers run from 0 to 8, so 9 is the first one past the end; the last two are the
        // limits of a signed 16-bit integer.
        EXPECT_FALSE(load(record)) << record;
        EXPECT_EQ(problem().kind, TheoryProblem::Kind::Damaged);
        // Looking up a number outside the range must give null, not an element beyond the stored
        // records.
        EXPECT_EQ(theory().record(record), nullptr);
    }
}

TEST_F(TheoryLoaderTest, LoadsExactlyTheTermsOfTheRecordFromItsFirstTermIndex) {
    // Records 1 and 2 lie before record 4 in the terms file, so record 4's
    // terms must start at its own first-term index; empty series take no room.
    RecordSeries four;
    // The first three terms count upwards, so term t holds 3t + 1, 3t + 2 and 3t + 3; a term out
    // of place or with swapped columns shows at once.
    four[cell(0, 0)] = {{1.0, 2.0, 3.0}, {4.0, 5.0, 6.0}};
    four[cell(1, 3)] = {{7.0, 8.0, 9.0}};
    // The radius term breaks that pattern because the loader checks the distance at J2000.0: it
    // must give a plausible 1.5 AU for Mars, not 10.
    four[cell(2, 0)] = {{1.5, 0.0, 12.0}};
    writeTheory({{1, constantRecord(0.1, 0.2, 0.3)}, {2, constantRecord(0.4, 0.5, 0.6)}, {4, four}});

    ASSERT_TRUE(load(4)) << describeTheoryProblem(problem());

    EXPECT_FALSE(theory().holds(1));
    const TheoryRecord& record = *theory().record(4);
    EXPECT_EQ(record.number(), 4);
    // Records 1 and 2 have three terms each, one per coordinate, so record 4 begins at term 6.
    EXPECT_EQ(record.entry().cells[0].firstTerm, 6);
    EXPECT_EQ(record.entry().cells[cell(0, 0)].termCount, 2);
    EXPECT_EQ(record.entry().cells[cell(1, 3)].termCount, 1);
    EXPECT_EQ(record.entry().cells[cell(2, 0)].termCount, 1);
    EXPECT_EQ(record.entry().cells[cell(1, 0)].termCount, 0);
    EXPECT_EQ(record.termCount(), 4);
    const TheoryColumns terms = record.columns();
    // The columns hold the series one after another in cell order: terms 0 and 1 are the
    // longitude's, and term 2 is the latitude's power-3 term, with nothing left for the empty
    // series between them.
    for (int t = 0; t < 3; ++t) {
        EXPECT_EQ(terms.amplitude[t], 3.0 * t + 1.0) << t;
        EXPECT_EQ(terms.phase[t], 3.0 * t + 2.0) << t;
        EXPECT_EQ(terms.frequency[t], 3.0 * t + 3.0) << t;
    }
    EXPECT_EQ(terms.amplitude[3], 1.5);
    EXPECT_EQ(terms.phase[3], 0.0);
    EXPECT_EQ(terms.frequency[3], 12.0);
}

TEST_F(TheoryLoaderTest, ARecordOfTheLargestSizeIsOneBlock) {
    std::array<int, THEORY_SERIES> counts{};
    // 2000 + 1 + 729 = 2730 terms, exactly the most a record may hold, so this is the accepted
    // side of the limit.
    counts[cell(0, 0)] = 2000;
    counts[cell(2, 0)] = 1;
    counts[cell(2, 1)] = 729;
    std::vector<TheoryTerm> terms(THEORY_MAX_RECORD_TERMS, TheoryTerm{1e-6, 0.0, 0.0});
    // Places 0 to 1999 belong to the longitude, so place 2000 is the only power-0 radius term and
    // the 729 after it are of power 1.
    terms[2000] = TheoryTerm{5.2, 0.0, 0.0};   // Jupiter's distance
    std::string index;
    for (int r = 0; r < THEORY_RECORDS; ++r) index += indexRecordBytes(0, r == 5 ? counts : decltype(counts){});
    writeFile("PLANETS.NDX", index);
    writeFile("PLANETS.DAT", termBytes(terms));

    ASSERT_TRUE(load(5)) << describeTheoryProblem(problem());

    SphericalCoord p{};
    theoryPosition(theory(), 5, 0.0, p);
    EXPECT_NEAR(p.radius, 5.2, 1e-15);   // the R power-1 terms vanish at T = 0
    theoryPosition(theory(), 5, 10.0, p);
    // At T = 10, tau is 1, so each of the 729 power-1 terms adds its full 1e-6.
    EXPECT_NEAR(p.radius, 5.2 + 729e-6, 1e-14);
}

// Each case writes files that no sound theory holds: the record is not built,
// and the problem names the file at fault and what is wrong with it.
TEST_F(TheoryLoaderTest, MalformedFilesAreRefusedWithTheFileAndTheReason) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Gives every record but number 2 zero counts, so that the fault of a case lies in the record
    // being loaded.
    auto recordAt2 = [](int firstTerm, std::array<int, THEORY_SERIES> counts) {
        std::string index;
        for (int r = 0; r < THEORY_RECORDS; ++r)
            index += indexRecordBytes(r == 2 ? firstTerm : 0, r == 2 ? counts : decltype(counts){});
        return index;
    };
    std::array<int, THEORY_SERIES> negative{};
    // The sum 5 - 1 = 4 looks harmless; only a check of each single count finds the negative one.
    negative[cell(0, 0)] = 5;
    negative[cell(1, 2)] = -1;
    std::array<int, THEORY_SERIES> tooMany{};
    tooMany[cell(0, 0)] = 2000;
    // 2000 + 731 = 2731, one term over the limit.
    tooMany[cell(2, 0)] = 731;
    // As a signed 16-bit number the sum 36000 becomes -29536, which is below any upper limit.
    std::array<int, THEORY_SERIES> wrapsToNegative{};
    // 18 x 2000 would pass a check that only looked at the sum in 16 bits.
    wrapsToNegative.fill(2000);
    std::array<int, THEORY_SERIES> venus{};   // one longitude and one radius term
    venus[cell(0, 0)] = 1;
    venus[cell(2, 0)] = 1;
    // Longitude and latitude are both present, so the radius is the only thing to miss. An empty
    // latitude is allowed: venus has none and loads at the end.
    std::array<int, THEORY_SERIES> noRadius{};
    noRadius[cell(0, 0)] = 1;
    noRadius[cell(1, 0)] = 1;
    std::array<int, THEORY_SERIES> noLongitude{};
    noLongitude[cell(2, 0)] = 1;
    // The second term is the radius, 0.72 AU, inside the 0.71 to 0.73 AU accepted for Venus.
    const std::vector<TheoryTerm> sound{{1.0, 0.0, 0.0}, {0.72, 0.0, 0.0}};

    struct Case {
        const char* name;
        std::string index;
        std::vector<TheoryTerm> terms;
        TheoryFile file;
        std::string reason;
    };
    // Several cases have more than one fault, so the expected reason also fixes the order of the
    // checks: the negative count is named before the missing radius, and the NaN radius before its
    // distance. The index cut at 72 * 2 + 40 = 184 bytes keeps 40 of record 2's 72 bytes.
    const Case cases[] = {
        {"negative term count", recordAt2(0, negative), sound, TheoryFile::Index, "record 2 has a negative term count"},
        {"more terms than one block holds", recordAt2(0, tooMany), sound, TheoryFile::Index,
         "record 2 has 2731 terms, more than the 2730 a record may hold"},
        {"counts whose sum overflows 16 bits", recordAt2(0, wrapsToNegative), sound, TheoryFile::Index,
         "record 2 has 36000 terms, more than the 2730 a record may hold"},
        {"negative first-term index", recordAt2(-4, venus), sound, TheoryFile::Index,
         "record 2 has a negative first-term index"},
        {"terms past the end of the terms file", recordAt2(5, venus), sound, TheoryFile::Terms,
         "record 2 needs bytes beyond its end"},
        {"index shorter than the record", recordAt2(0, venus).substr(0, 72 * 2 + 40), sound, TheoryFile::Index,
         "record 2 needs bytes beyond its end"},
        {"index ending before the record", recordAt2(0, venus).substr(0, 72), sound, TheoryFile::Index,
         "record 2 needs bytes beyond its end"},
        {"an index of zeros", std::string(72 * 9, '\0'), sound, TheoryFile::Index,
         "record 2 has no terms for its longitude"},
        {"no radius terms", recordAt2(0, noRadius), sound, TheoryFile::Index, "record 2 has no terms for its radius"},
        {"no longitude terms", recordAt2(0, noLongitude), sound, TheoryFile::Index,
         "record 2 has no terms for its longitude"},
        {"NaN amplitude", recordAt2(0, venus), {{1.0, 0.0, 0.0}, {nan, 0.0, 0.0}}, TheoryFile::Terms,
         "record 2 holds a term that is not a finite number (term 2 of 2)"},
        {"infinite phase", recordAt2(0, venus), {{1.0, inf, 0.0}, {0.72, 0.0, 0.0}}, TheoryFile::Terms,
         "record 2 holds a term that is not a finite number (term 1 of 2)"},
        {"negative infinite frequency", recordAt2(0, venus), {{1.0, 0.0, -inf}, {0.72, 0.0, 0.0}},
         TheoryFile::Terms, "record 2 holds a term that is not a finite number (term 1 of 2)"},
        {"terms of zeros", recordAt2(0, venus), {{0.0, 0.0, 0.0}, {0.0, 0.0, 0.0}}, TheoryFile::Terms,
         "record 2 puts Venus 0 AU from the Sun at J2000.0, outside 0.71 to 0.73 AU"},
        {"the Earth's radius for Venus", recordAt2(0, venus), {{1.0, 0.0, 0.0}, {1.0, 0.0, 0.0}}, TheoryFile::Terms,
         "record 2 puts Venus 1 AU from the Sun at J2000.0, outside 0.71 to 0.73 AU"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both files are written anew for each case, so nothing of the previous case can cause the
        // refusal.
        writeFile("PLANETS.NDX", c.index);
        writeFile("PLANETS.DAT", termBytes(c.terms));

        EXPECT_FALSE(load(2));

        EXPECT_FALSE(theory().holds(2));
        EXPECT_EQ(problem().kind, TheoryProblem::Kind::Damaged);
        EXPECT_EQ(problem().file, c.file);
        EXPECT_EQ(problem().reason, c.reason);
        EXPECT_EQ(describeTheoryProblem(problem()), std::string(theoryFileName(c.file)) + " is damaged: " + c.reason);
    }
    // The same files with sound terms load: the cases above fail for their
    // own fault only.
    writeFile("PLANETS.NDX", recordAt2(0, venus));
    writeFile("PLANETS.DAT", termBytes(sound));
    EXPECT_TRUE(load(2)) << describeTheoryProblem(problem());
}

TEST_F(TheoryLoaderTest, EveryRecordOfTheDataFilesIsInItsRange) {
    DataFiles data;
    for (int record = 0; record < THEORY_RECORDS; ++record) {
        // No position is worked out here; the loader's own checks, among them the distance at
        // J2000.0, do the testing, and a problem tests true when one of them fails.
        const TheoryRecordLoad loaded = loadTheoryRecord(data, record);
        EXPECT_FALSE(loaded.problem) << describeTheoryProblem(loaded.problem);
    }
}

TEST_F(TheoryLoaderTest, AFailedReadLeavesTheRecordUnbuiltWithTheSystemsReason) {
    writeTheory({{6, constantRecord(1.0, 0.0, 9.5)}});
    // The problem expected below names the terms file, so the index entry has been read by the
    // time the failure strikes.
    files_.failReadsOf = "Input/output error";

    EXPECT_FALSE(load(6));

    EXPECT_FALSE(theory().holds(6));
    EXPECT_EQ(problem().kind, TheoryProblem::Kind::Unreadable);
    EXPECT_EQ(describeTheoryProblem(problem()), "PLANETS.DAT cannot be read: Input/output error");
    // Starting from ones shows that theoryPosition writes zeros for a record that is not there,
    // rather than leaving the result untouched.
    SphericalCoord p{1.0, 1.0, 1.0};
    theoryPosition(theory(), 6, 0.3, p);
    EXPECT_EQ(p.radius, 0.0);
}

TEST_F(TheoryLoaderTest, ATheoryIsBuiltWholeOrNotAtAll) {
    writeTheory({{0, constantRecord(1.0, 0.0, 1.0)}, {3, constantRecord(1.0, 0.0, 1.0)}});
    PlanetTheoryLoad both = loadPlanetTheory(files_, {0, 3});
    ASSERT_FALSE(both.problem);
    EXPECT_TRUE(both.theory.holds(0));
    EXPECT_TRUE(both.theory.holds(3));
    EXPECT_FALSE(both.theory.holds(5));

    // Record 0 is sound and comes first in the list, yet it must not be handed over when record 5,
    // which was given no terms, is refused.
    PlanetTheoryLoad withBad = loadPlanetTheory(files_, {0, 5});
    EXPECT_EQ(withBad.problem.kind, TheoryProblem::Kind::Damaged);
    EXPECT_FALSE(withBad.theory.holds(0));
}

}  // namespace
