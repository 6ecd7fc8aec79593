// The MPC one-line parsers, on lines composed here column by column after the
// MPC's published layouts (MPCORB export and CometEls).
#include <gtest/gtest.h>

#include <string>

#include "jobs/MpcLine.h"
#include "jobs/SettingSchema.h"
#include "support/MpcLines.h"

namespace {

TEST(MpcMinorPlanetLine, ReadsEveryElementFromItsColumns) {
    MpcParse<MpcMinorPlanet> parsed = parseMinorPlanetLine(CERES);
    ASSERT_TRUE(parsed.accepted) << parsed.refusal;
    const MpcMinorPlanet& mp = parsed.elements;
    EXPECT_EQ(mp.name, "(1) Ceres");
    EXPECT_EQ(mp.epoch.year, 2025);
    EXPECT_EQ(mp.epoch.month, 5);
    EXPECT_EQ(mp.epoch.day, 5.0);
    EXPECT_EQ(mp.meanAnomaly, 188.70269);
    EXPECT_EQ(mp.perihelionArg, 73.27343);
    EXPECT_EQ(mp.node, 80.25221);
    EXPECT_EQ(mp.inclination, 10.58780);
    EXPECT_EQ(mp.eccentricity, 0.0794013);
    EXPECT_EQ(mp.semiMajorAxis, 2.7660512);
    EXPECT_EQ(mp.magnitudeH, 3.34);
    EXPECT_EQ(mp.magnitudeG, 0.15);
}

TEST(MpcMinorPlanetLine, BlankMagnitudesKeepTheFormDefaults) {
    MpcParse<MpcMinorPlanet> parsed = parseMinorPlanetLine(withColumns(CERES, 9, "           "));
    ASSERT_TRUE(parsed.accepted) << parsed.refusal;
    EXPECT_FALSE(parsed.elements.magnitudeH.has_value());
    EXPECT_FALSE(parsed.elements.magnitudeG.has_value());
}

TEST(MpcMinorPlanetLine, LineEndingAtTheSemiMajorAxisIsComplete) {
    // Trailing blanks and everything past the last element may be missing;
    // the name then comes from the packed designation.
    MpcParse<MpcMinorPlanet> parsed = parseMinorPlanetLine(cutAfter(withColumns(CERES, 1, "K07Tf8A"), 103));
    ASSERT_TRUE(parsed.accepted) << parsed.refusal;
    EXPECT_EQ(parsed.elements.semiMajorAxis, 2.7660512);
    EXPECT_EQ(parsed.elements.name, "2007 TA418");
}

TEST(MpcMinorPlanetLine, NameIsTrimmedAndCutToNineteenCharacters) {
    MpcParse<MpcMinorPlanet> parsed =
        parseMinorPlanetLine(withColumns(CERES, 167, "(100000) Astronautica       "));
    ASSERT_TRUE(parsed.accepted) << parsed.refusal;
    EXPECT_EQ(parsed.elements.name, "(100000) Astronauti");

    // A cut that falls on blanks leaves none at the end.
    parsed = parseMinorPlanetLine(withColumns(CERES, 167, "(4) Vesta          Xtra       "));
    ASSERT_TRUE(parsed.accepted) << parsed.refusal;
    EXPECT_EQ(parsed.elements.name, "(4) Vesta");
}

TEST(MpcCometLine, ReadsEveryElementAndScalesTheSlope) {
    MpcParse<MpcComet> parsed = parseCometLine(HALLEY);
    ASSERT_TRUE(parsed.accepted) << parsed.refusal;
    const MpcComet& comet = parsed.elements;
    EXPECT_EQ(comet.name, "1P/Halley");
    EXPECT_EQ(comet.perihelionDate.year, 1986);
    EXPECT_EQ(comet.perihelionDate.month, 2);
    EXPECT_EQ(comet.perihelionDate.day, 9.4589);
    EXPECT_EQ(comet.perihelionDistance, 0.574600);
    EXPECT_EQ(comet.eccentricity, 0.967929);
    EXPECT_EQ(comet.perihelionArg, 111.8533);
    EXPECT_EQ(comet.node, 59.4203);
    EXPECT_EQ(comet.inclination, 162.1899);
    // m = H + 5 log D + 2.5 K log r here becomes g + 5 log D + k log r.
    EXPECT_EQ(comet.magnitudeG, 4.0);
    EXPECT_EQ(comet.magnitudeK, 15.0);
}

TEST(MpcCometLine, BlankMagnitudesAndNameFallBackToDefaultsAndDesignation) {
    std::string bare = cutAfter(HALLEY, 79);  // no epoch, magnitudes or name
    MpcParse<MpcComet> parsed = parseCometLine(bare);
    ASSERT_TRUE(parsed.accepted) << parsed.refusal;
    EXPECT_FALSE(parsed.elements.magnitudeG.has_value());
    EXPECT_FALSE(parsed.elements.magnitudeK.has_value());
    EXPECT_EQ(parsed.elements.name, "1P");

    parsed = parseCometLine(withColumns(bare, 1, "    CJ95O010"));
    ASSERT_TRUE(parsed.accepted) << parsed.refusal;
    EXPECT_EQ(parsed.elements.name, "C/1995 O1");

    parsed = parseCometLine(withColumns(HALLEY, 103, "C/1995 O1 (Hale-Bopp)"));
    ASSERT_TRUE(parsed.accepted) << parsed.refusal;
    EXPECT_EQ(parsed.elements.name, "C/1995 O1 (Hale-Bop");
}

TEST(MpcLineKinds, ToldApartByTheirFieldsNotTheirLength) {
    std::string longComet = withColumns(HALLEY, 195, "20240127");   // as long as an MPCORB line
    std::string shortMinor = cutAfter(CERES, 103);                  // shorter than the comet line
    EXPECT_EQ(classifyMpcLine(CERES), MpcLineKind::MinorPlanet);
    EXPECT_EQ(classifyMpcLine(shortMinor), MpcLineKind::MinorPlanet);
    EXPECT_EQ(classifyMpcLine(HALLEY), MpcLineKind::Comet);
    EXPECT_EQ(classifyMpcLine(longComet), MpcLineKind::Comet);
    EXPECT_EQ(classifyMpcLine(CERES + "\r\n"), MpcLineKind::MinorPlanet);
    EXPECT_EQ(classifyMpcLine(std::string(202, 'x')), MpcLineKind::Unknown);
    EXPECT_EQ(classifyMpcLine("00001"), MpcLineKind::Unknown);
    EXPECT_NE(unknownMpcLineRefusal("00001").find("the line has 5 characters"), std::string::npos);
}

struct Refusal {
    const char* label;
    bool comet;            // parsed as a comet line, else as a minor planet line
    std::string line;
    std::vector<std::string> mentions;   // each must appear in the refusal
};

void PrintTo(const Refusal& r, std::ostream* out) { *out << r.label; }

class MpcLineRefusals : public ::testing::TestWithParam<Refusal> {};

TEST_P(MpcLineRefusals, NameTheColumnsAndWhatIsAccepted) {
    const Refusal& r = GetParam();
    bool accepted;
    std::string refusal;
    if (r.comet) {
        MpcParse<MpcComet> parsed = parseCometLine(r.line);
        accepted = parsed.accepted;
        refusal = parsed.refusal;
    } else {
        MpcParse<MpcMinorPlanet> parsed = parseMinorPlanetLine(r.line);
        accepted = parsed.accepted;
        refusal = parsed.refusal;
    }
    EXPECT_FALSE(accepted);
    for (const std::string& mention : r.mentions) {
        EXPECT_NE(refusal.find(mention), std::string::npos) << "refusal: " << refusal << "\nlacks: " << mention;
    }
    EXPECT_EQ(refusal.find('\n'), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    , MpcLineRefusals,
    ::testing::Values(
        Refusal{"CometLineAsMinorPlanet", false, HALLEY, {"comet line", "columns 15-21"}},
        Refusal{"MinorPlanetLineAsComet", true, CERES, {"minor planet line", "columns 21-25", "K2555"}},
        Refusal{"MinorPlanetTooShort", false, cutAfter(CERES, 98), {"ends at column 98", "columns 93-103"}},
        Refusal{"CometTooShort", true, cutAfter(HALLEY, 57), {"ends at column 57", "columns 52-59"}},
        Refusal{"CometMagnitudeCut", true, cutAfter(HALLEY, 94), {"columns 92-95"}},
        Refusal{"NotANumber", false, withColumns(CERES, 27, "18x.70269"),
                {"columns 27-35 (mean anomaly M)", "\"18x.70269\"", "not a number"}},
        Refusal{"NumberWithExponent", true, withColumns(HALLEY, 31, " 5.746e-1"), {"columns 31-39", "not a number"}},
        Refusal{"BlankElement", false, withColumns(CERES, 60, "         "), {"columns 60-68", "blank"}},
        Refusal{"EpochNotPacked", false, withColumns(CERES, 21, "K25D5"), {"columns 21-25", "\"K25D5\""}},
        Refusal{"EpochDayTheMonthLacks", false, withColumns(CERES, 21, "K252V"),
                {"columns 21-25", "\"K252V\"", "2025 February 31", "a day that February 2025 does not have"}},
        Refusal{"EpochLeapDayOfACommonYear", false, withColumns(CERES, 21, "J002T"), {"1900 February 29"}},
        Refusal{"CometMonthThirteen", true, withColumns(HALLEY, 20, "13"), {"columns 20-21", "1 to 12"}},
        Refusal{"SemiMajorAxisTooLarge", false, withColumns(CERES, 93, "100.0000000"),
                {"columns 93-103", "100.0000000", "0 < a < 100 AU"}},
        Refusal{"MinorPlanetNotElliptic", false, withColumns(CERES, 71, "1.0000000"),
                {"columns 71-79", "0 <= e < 1"}},
        Refusal{"PerihelionDistanceTooLarge", true, withColumns(HALLEY, 31, "100.00000"),
                {"columns 31-39", "0 < q < 100 AU"}},
        Refusal{"CometEccentricityTooLarge", true, withColumns(HALLEY, 42, "5.000000"),
                {"columns 42-49", "0 <= e < 5"}},
        Refusal{"CometSlopeBeyondK", true, withColumns(HALLEY, 97, "40.0"),
                {"columns 97-100", "-9.9 <= k <= 99.9", "2.5 K"}},
        Refusal{"TabShiftsTheColumns", false, withColumns(CERES, 8, "\t"), {"column 8", "tab"}}),
    [](const ::testing::TestParamInfo<Refusal>& info) { return info.param.label; });

TEST(MpcLineRanges, BoundsJustInsideAreAccepted) {
    EXPECT_TRUE(parseMinorPlanetLine(withColumns(CERES, 93, " 99.999994")).accepted);
    EXPECT_TRUE(parseMinorPlanetLine(withColumns(CERES, 71, "0.9999999")).accepted);
    // Below 100 as written, but the 9-wide field would show it as 100.00000.
    EXPECT_FALSE(parseMinorPlanetLine(withColumns(CERES, 93, " 99.9999999")).accepted);
    EXPECT_TRUE(parseCometLine(withColumns(HALLEY, 42, "4.999999")).accepted);
    EXPECT_TRUE(parseCometLine(withColumns(HALLEY, 42, "1.000000")).accepted);   // parabola: a comet's
}

// A catalogue's distances may pass the forms' 100 AU; what no run takes
// stays refused, told apart from what cannot be read.
TEST(MpcLineRanges, ACatalogueTakesDistancesBeyondTheFormsAndTellsWhatItRefuses) {
    const MpcParse<MpcMinorPlanet> far = parseMinorPlanetLine(withColumns(CERES, 93, "150.1234567"), MpcRanges::Catalogue);
    ASSERT_TRUE(far.accepted) << far.refusal;
    EXPECT_EQ(far.elements.semiMajorAxis, 150.1234567);
    EXPECT_FALSE(parseMinorPlanetLine(withColumns(CERES, 93, "150.1234567")).accepted);
    EXPECT_TRUE(parseCometLine(withColumns(HALLEY, 31, "250.00000"), MpcRanges::Catalogue).accepted);

    // The job holds the distance as the field would show it.
    JobSettings jobs = defaultJobSettings(2025, 1, 1);
    ASSERT_TRUE(fillFromCatalogueLine(withColumns(CERES, 93, "150.1234567"), MpcLineKind::MinorPlanet, jobs).accepted);
    EXPECT_DOUBLE_EQ(jobs.minorPlanet.semiMajorAxis, 150.12346);

    const MpcParse<MpcMinorPlanet> open = parseMinorPlanetLine(withColumns(CERES, 71, "1.0000000"), MpcRanges::Catalogue);
    EXPECT_FALSE(open.accepted);
    EXPECT_TRUE(open.outOfRange);
    const MpcParse<MpcMinorPlanet> garbled = parseMinorPlanetLine(withColumns(CERES, 27, "18x.70269"), MpcRanges::Catalogue);
    EXPECT_FALSE(garbled.accepted);
    EXPECT_FALSE(garbled.outOfRange);
}

struct PackedDate {
    const char* packed;
    int year, month, day;   // year 0: not a packed date
};

TEST(MpcPackedDates, AllThreeCenturiesMonthsAToCDaysAToV) {
    const PackedDate cases[] = {
        {"I9911", 1899, 1, 1},   {"J0019", 1900, 1, 9},    {"K0095", 2000, 9, 5},
        {"J96AA", 1996, 10, 10}, {"I85BF", 1885, 11, 15},  {"K24CV", 2024, 12, 31},
        {"K2555", 2025, 5, 5},   {"J5028", 1950, 2, 8},    {"K99CU", 2099, 12, 30},
        {"L2411", 0, 0, 0},      {"K24D1", 0, 0, 0},       {"K241W", 0, 0, 0},
        {"K2410", 0, 0, 0},      {"K2401", 0, 0, 0},       {"K24a1", 0, 0, 0},
        {"K241a", 0, 0, 0},      {"k2411", 0, 0, 0},       {"K2A11", 0, 0, 0},
        {"K241", 0, 0, 0},
    };
    for (const PackedDate& c : cases) {
        MpcDate date{};
        bool ok = unpackMpcDate(c.packed, date);
        EXPECT_EQ(ok, c.year != 0) << c.packed;
        if (ok && c.year != 0) {
            EXPECT_EQ(date.year, c.year) << c.packed;
            EXPECT_EQ(date.month, c.month) << c.packed;
            EXPECT_EQ(date.day, c.day) << c.packed;
        }
    }
    // And as an epoch in a whole line, leap days of leap years among them.
    for (const char* leapDay : {"K242T", "K002T"}) {
        EXPECT_TRUE(parseMinorPlanetLine(withColumns(CERES, 21, leapDay)).accepted) << leapDay;
    }
    MpcParse<MpcMinorPlanet> parsed = parseMinorPlanetLine(withColumns(CERES, 21, "I85BF"));
    ASSERT_TRUE(parsed.accepted) << parsed.refusal;
    EXPECT_EQ(parsed.elements.epoch.year, 1885);
    EXPECT_EQ(parsed.elements.epoch.month, 11);
    EXPECT_EQ(parsed.elements.epoch.day, 15.0);
}

TEST(MpcDesignations, PackedFormsUnpack) {
    const std::pair<const char*, const char*> minor[] = {
        {"00433  ", "(433)"}, {"A0345", "(100345)"}, {"a0017", "(360017)"}, {"~0000", "(620000)"},
        {"~000z", "(620061)"}, {"J95X00A", "1995 XA"}, {"K07Tf8A", "2007 TA418"}, {"K16EA1Z", "2016 EZ101"},
        {"PLS2040", "2040 P-L"}, {"T3S3141", "3141 T-3"}, {"Xyz", "Xyz"},
    };
    for (auto [packed, readable] : minor) EXPECT_EQ(unpackMinorPlanetDesignation(packed), readable) << packed;
    const std::pair<const char*, const char*> comets[] = {
        {"J95O010", "1995 O1"}, {"K12S010", "2012 S1"}, {"K05A13b", "2005 A13-B"}, {"J94P01b", "1994 P1-B"},
    };
    for (auto [packed, readable] : comets) EXPECT_EQ(unpackCometDesignation(packed), readable) << packed;
}

}  // namespace
