// Parsing and checking the command line, before anything is run.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "shell/CommandLine.h"
#include "support/MpcLines.h"

namespace {

CommandLineParse parse(std::vector<std::string> args) {
    args.insert(args.begin(), "velorbis");
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    return parseCommandLine(static_cast<int>(argv.size()), argv.data());
}

// The last value given for a field: the one that takes effect.
const FieldSetting* lastFor(const CommandLine& command, int fieldId) {
    const FieldSetting* found = nullptr;
    for (const FieldSetting& s : command.settings) {
        if (s.fieldId == fieldId) found = &s;
    }
    return found;
}

TEST(CommandLineCommands, SelectTheRunOrTheScreen) {
    EXPECT_EQ(parse({}).command.kind, CommandKind::FullScreen);
    EXPECT_EQ(parse({"--help"}).command.kind, CommandKind::Help);
    EXPECT_EQ(parse({"planets", "--help"}).command.kind, CommandKind::Help);
    EXPECT_EQ(parse({"--version"}).command.kind, CommandKind::Version);
    EXPECT_EQ(parse({"planets"}).command.kind, CommandKind::Planets);
    EXPECT_EQ(parse({"minor"}).command.kind, CommandKind::MinorPlanet);
    EXPECT_EQ(parse({"comet"}).command.kind, CommandKind::Comet);
    CommandLineParse unknown = parse({"--frobnicate"});
    EXPECT_FALSE(unknown.ok);
    EXPECT_TRUE(unknown.showUsage);
}

TEST(CommandLinePlanets, OptionsBecomeFieldSettingsInTheirOrder) {
    CommandLineParse p = parse({"planets", "--year", "2000", "--days", "MOON=10", "--days", "sun=0", "--days",
                                "Mercury=2", "-o", "x.str", "-q"});
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_TRUE(p.command.quiet);
    ASSERT_NE(lastFor(p.command, 40), nullptr);
    EXPECT_EQ(lastFor(p.command, 40)->text, "2000");
    EXPECT_EQ(lastFor(p.command, 50)->toggleValue, 4);   // moon: every third day
    EXPECT_EQ(lastFor(p.command, 41)->toggleValue, 0);   // sun: none
    EXPECT_EQ(lastFor(p.command, 42)->toggleValue, 1);   // mercury: 1st and 15th
    EXPECT_EQ(lastFor(p.command, 51)->text, "x.str");
    EXPECT_EQ(lastFor(p.command, 43), nullptr);          // venus keeps its default
}

TEST(CommandLineMpc, ElementOptionAfterTheLineOverridesIt) {
    CommandLineParse p = parse({"minor", "--mpc", CERES, "--eccentricity", "0.5", "--name=Ceres"});
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_EQ(lastFor(p.command, 85)->text, "0.5");
    EXPECT_EQ(lastFor(p.command, 80)->text, "Ceres");
    EXPECT_EQ(std::stod(lastFor(p.command, 86)->text), 2.7660512);   // a from the line, the double exactly
    EXPECT_EQ(lastFor(p.command, 82)->toggleValue, 5);

    // The line given last wins over the option before it.
    p = parse({"minor", "--eccentricity", "0.5", "--mpc", CERES});
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_EQ(std::stod(lastFor(p.command, 85)->text), 0.0794013);
}

TEST(CommandLineMpc, FullScreenLineFillsTheFormItBelongsTo) {
    CommandLineParse minor = parse({"--mpc", CERES});
    ASSERT_TRUE(minor.ok) << minor.error;
    EXPECT_EQ(minor.command.kind, CommandKind::FullScreen);
    EXPECT_EQ(lastFor(minor.command, 80)->text, "(1) Ceres");
    EXPECT_EQ(lastFor(minor.command, 120), nullptr);

    CommandLineParse comet = parse({"--mpc", HALLEY});
    ASSERT_TRUE(comet.ok) << comet.error;
    EXPECT_EQ(lastFor(comet.command, 120)->text, "1P/Halley");
    EXPECT_EQ(lastFor(comet.command, 130)->text, "15");   // k = 2.5 K
    EXPECT_EQ(lastFor(comet.command, 80), nullptr);
}

struct Refused {
    const char* label;
    std::vector<std::string> args;
    std::vector<std::string> mentions;
};

void PrintTo(const Refused& r, std::ostream* out) { *out << r.label; }

class CommandLineRefusals : public ::testing::TestWithParam<Refused> {};

TEST_P(CommandLineRefusals, OneLineNamingOptionValueAndWhatIsAccepted) {
    CommandLineParse p = parse(GetParam().args);
    EXPECT_FALSE(p.ok);
    EXPECT_TRUE(p.command.settings.empty());
    EXPECT_EQ(p.error.find('\n'), std::string::npos) << p.error;
    for (const std::string& mention : GetParam().mentions) {
        EXPECT_NE(p.error.find(mention), std::string::npos) << "error: " << p.error << "\nlacks: " << mention;
    }
}

INSTANTIATE_TEST_SUITE_P(
    , CommandLineRefusals,
    ::testing::Values(
        Refused{"YearOutOfRange", {"planets", "--year", "2091"}, {"--year", "\"2091\"", "1890 <= year <= 2090"}},
        Refused{"YearNotANumber", {"planets", "--year", "20x0"}, {"--year", "\"20x0\""}},
        Refused{"UnknownBody", {"planets", "--days", "earth=2"}, {"--days", "\"earth=2\"", "sun, mercury", "moon"}},
        Refused{"UnknownSchedule", {"planets", "--days", "sun=5"}, {"\"sun=5\"", "0, 2, 3, 4 or 10"}},
        Refused{"UnknownOption", {"planets", "--colour", "red"}, {"\"--colour\"", "--year", "--days"}},
        Refused{"OptionOfAnotherRun", {"planets", "--eccentricity", "0.1"}, {"\"--eccentricity\""}},
        Refused{"StrayArgument", {"comet", "halley"}, {"\"halley\""}},
        Refused{"MissingValue", {"minor", "--node"}, {"--node", "needs a value"}},
        Refused{"EccentricityOfAnEllipse", {"minor", "--eccentricity", "1"}, {"--eccentricity", "\"1\"", "0 <= e < 1"}},
        Refused{"CometEccentricity", {"comet", "--eccentricity", "5"}, {"\"5\"", "0 <= e < 5"}},
        Refused{"NotANumber", {"comet", "--perihelion-distance", "far"}, {"\"far\"", "not a number", "0 < q < 100 AU"}},
        Refused{"NodeOfFullCircle", {"minor", "--node=360"}, {"--node", "\"360\"", "0 <= node < 360 degrees"}},
        Refused{"MagnitudeJustOver", {"minor", "--H", "99.95"}, {"--H", "-9.9 <= H <= 99.9"}},
        Refused{"DateWithoutDay", {"minor", "--epoch", "2024-03"}, {"--epoch", "YYYY-MM-DD[.ddd]"}},
        Refused{"DateMonthThirteen", {"comet", "--perihelion-date", "2024-13-01"}, {"\"2024-13-01\"", "1 to 12"}},
        Refused{"DateDayThirtyTwo", {"minor", "--epoch", "2024-02-32"}, {"\"2024-02-32\"", "0 <= day < 32"}},
        Refused{"StartYearNegative", {"comet", "--start", "-1-05"}, {"--start", "\"-1-05\"", "0 <= year <= 9999"}},
        Refused{"NameTooLong", {"minor", "--name", "A name of twenty char"}, {"--name", "1 to 19"}},
        Refused{"FileNameWithoutName", {"comet", "-o", ".str"}, {"-o", "\".str\"", "no file name"}},
        Refused{"FileNameTooLong", {"planets", "-o", "a-very-long-name-1.str"}, {"-o", "1 to 20"}},
        Refused{"CometLineToMinor", {"minor", "--mpc", HALLEY}, {"--mpc", "comet line", "columns 15-21"}},
        Refused{"MinorLineToComet", {"comet", "--mpc", CERES}, {"--mpc", "minor planet line", "columns 21-25"}},
        Refused{"LineNeitherKind", {"--mpc", "hello"}, {"--mpc", "neither", "columns 21-25", "columns 15-21"}},
        Refused{"UnknownCommand", {"plot"}, {"'plot'"}}),
    [](const ::testing::TestParamInfo<Refused>& info) { return info.param.label; });

TEST(CommandLineValues, BoundsInsideTheRangesAreAccepted) {
    const std::vector<std::vector<std::string>> accepted = {
        {"planets", "--year", "1890"},        {"planets", "--year", "2090"},
        {"minor", "--node", "359.99999"},     {"minor", "--inclination", "180"},
        {"minor", "--H", "-9.9"},             {"minor", "--epoch", "0-1-0"},
        {"minor", "--epoch", "9999-12-31.5"}, {"comet", "--eccentricity", "4.9999"},
        {"comet", "--start", "9999-12"},      {"comet", "--k", "+1e1"},
    };
    for (const auto& args : accepted) {
        CommandLineParse p = parse(args);
        EXPECT_TRUE(p.ok) << args[1] << " " << args[2] << ": " << p.error;
    }
}

}  // namespace
