// Parsing and checking the command line, before anything is run.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "jobs/SettingSchema.h"
#include "shell/CommandLine.h"
#include "support/JobSettingsDifference.h"
#include "support/MpcLines.h"

namespace {

const JobSettings DEFAULTS = defaultJobSettings(2024, 3, 5);

CommandLineParse parse(std::vector<std::string> args) {
    args.insert(args.begin(), "velorbis");
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    return parseCommandLine(static_cast<int>(argv.size()), argv.data(), DEFAULTS);
}

bool given(const CommandLine& command, int fieldId) {
    return std::any_of(command.given.begin(), command.given.end(),
                       [fieldId](const GivenSetting& s) { return s.fieldId == fieldId; });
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

TEST(CommandLinePlanets, OptionsBecomeJobSettings) {
    CommandLineParse p = parse({"planets", "--year", "2000", "--days", "MOON=10", "--days", "sun=0", "--days",
                                "Mercury=2", "-o", "x.str", "-q"});
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_TRUE(p.command.quiet);
    const PlanetJob& job = p.command.jobs.planet;
    EXPECT_EQ(job.year, 2000);
    EXPECT_EQ(job.schedules[9], DaySchedule::EveryThirdDay);  // moon
    EXPECT_EQ(job.schedules[0], DaySchedule::None);           // sun
    EXPECT_EQ(job.schedules[1], DaySchedule::TwiceMonthly);   // mercury: 1st and 15th
    EXPECT_EQ(p.command.outputPath, "x.str");
    EXPECT_EQ(job.schedules[2], DEFAULTS.planet.schedules[2]);  // venus keeps its default
    EXPECT_FALSE(given(p.command, scheduleField(2)));
}

TEST(CommandLinePlanets, OutputPathIsTakenWholeAndLeavesTheJobsFileName) {
    // The form's field keeps 20 characters of a DOS path; -o is a path of
    // the host, any length, and plan2024.str stays the user's choice when a
    // later --year renames the job's default.
    CommandLineParse p = parse({"planets", "-o", "plan2024.str", "--year", "2000"});
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_EQ(p.command.outputPath, "plan2024.str");
    EXPECT_STREQ(p.command.jobs.planet.fileName, "plan2000.str");
    const std::string longPath = "observations/2024-10/comet C2023 A3 hourly.str";
    p = parse({"comet", "-o", longPath});
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_EQ(p.command.outputPath, longPath);
    EXPECT_STREQ(p.command.jobs.comet.fileName, DEFAULTS.comet.fileName);
    p = parse({"planets", "--year", "2000"});
    EXPECT_EQ(p.command.outputPath, "");
    EXPECT_STREQ(p.command.jobs.planet.fileName, "plan2000.str");
}

TEST(CommandLineNames, ALongNameIsWholeForTheListingAndCutForTheLabel) {
    CommandLineParse p = parse({"comet", "--name", "C/2023 A3 (Tsuchinshan-ATLAS)"});
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_EQ(p.command.wholeName, "C/2023 A3 (Tsuchinshan-ATLAS)");
    EXPECT_STREQ(p.command.jobs.comet.name, "C/2023 A3 (Tsuchins");
}

TEST(CommandLineMpc, ElementOptionAfterTheLineOverridesIt) {
    CommandLineParse p = parse({"minor", "--mpc", CERES, "--eccentricity", "0.5", "--name=Ceres"});
    ASSERT_TRUE(p.ok) << p.error;
    const MinorPlanetJob& job = p.command.jobs.minorPlanet;
    EXPECT_EQ(job.eccentricity, 0.5);
    EXPECT_STREQ(job.name, "Ceres");
    EXPECT_EQ(job.semiMajorAxis, 2.7660512);   // a from the line, the double exactly
    EXPECT_EQ(job.epoch.month, 5);

    // The line given last wins over the option before it.
    p = parse({"minor", "--eccentricity", "0.5", "--mpc", CERES});
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_EQ(p.command.jobs.minorPlanet.eccentricity, 0.0794013);
}

TEST(CommandLineMpc, FullScreenLineFillsTheFormItBelongsTo) {
    CommandLineParse minor = parse({"--mpc", CERES});
    ASSERT_TRUE(minor.ok) << minor.error;
    EXPECT_EQ(minor.command.kind, CommandKind::FullScreen);
    EXPECT_STREQ(minor.command.jobs.minorPlanet.name, "(1) Ceres");
    EXPECT_TRUE(given(minor.command, MINOR_NAME));
    EXPECT_STREQ(minor.command.jobs.comet.name, DEFAULTS.comet.name);
    EXPECT_FALSE(given(minor.command, COMET_NAME));

    CommandLineParse comet = parse({"--mpc", HALLEY});
    ASSERT_TRUE(comet.ok) << comet.error;
    EXPECT_STREQ(comet.command.jobs.comet.name, "1P/Halley");
    EXPECT_EQ(comet.command.jobs.comet.magnitudeK, 15.0f);   // k = 2.5 K
    EXPECT_TRUE(given(comet.command, COMET_K));
    EXPECT_STREQ(comet.command.jobs.minorPlanet.name, DEFAULTS.minorPlanet.name);
    EXPECT_FALSE(given(comet.command, MINOR_NAME));
}

struct Refused {
    const char* label;
    std::vector<std::string> args;
    std::vector<std::string> mentions;
    std::vector<std::string> absent = {};
};

void PrintTo(const Refused& r, std::ostream* out) { *out << r.label; }

class CommandLineRefusals : public ::testing::TestWithParam<Refused> {};

TEST_P(CommandLineRefusals, OneLineNamingOptionValueAndWhatIsAccepted) {
    CommandLineParse p = parse(GetParam().args);
    EXPECT_FALSE(p.ok);
    EXPECT_EQ(jobSettingsDifference(p.command.jobs, DEFAULTS), "");
    EXPECT_TRUE(p.command.given.empty());
    EXPECT_EQ(p.error.find('\n'), std::string::npos) << p.error;
    for (const std::string& mention : GetParam().mentions) {
        EXPECT_NE(p.error.find(mention), std::string::npos) << "error: " << p.error << "\nlacks: " << mention;
    }
    for (const std::string& text : GetParam().absent) EXPECT_EQ(p.error.find(text), std::string::npos) << p.error;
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
        Refused{"EmptyName", {"minor", "--name", ""}, {"--name", "printable ASCII", "first 19"}},
        Refused{"NameWithAControlCharacter", {"comet", "--name", "Comet\x1b[2J"}, {"--name", "printable ASCII"}},
        Refused{"EmptyOutputPath", {"comet", "-o", ""}, {"-o", "\"\"", "without control characters"}},
        Refused{"OutputPathWithALineBreak", {"planets", "-o", "a\nb.str"}, {"-o", "\"a\\nb.str\"", "control characters"}},
        Refused{"CometLineToMinor", {"minor", "--mpc", HALLEY}, {"--mpc", "comet line", "columns 15-21"}},
        Refused{"MinorLineToComet", {"comet", "--mpc", CERES}, {"--mpc", "minor planet line", "columns 21-25"}},
        Refused{"LineNeitherKind", {"--mpc", "hello"}, {"--mpc", "neither", "columns 21-25", "columns 15-21"}},
        Refused{"MisspeltCommand", {"planet", "--year", "2025"},
                {"velorbis: unknown command \"planet\"; did you mean \"planets\"?"}},
        Refused{"PluralCommand", {"comets"}, {"\"comets\"; did you mean \"comet\"?"}},
        Refused{"SwappedLetters", {"mnior"}, {"did you mean \"minor\"?"}},
        Refused{"StartOfACommand", {"min"}, {"did you mean \"minor\"?"}},
        Refused{"CapitalisedCommand", {"Planets"}, {"did you mean \"planets\"?"}},
        Refused{"UnknownCommand", {"plot"}, {"velorbis: unknown command \"plot\""}, {"did you mean"}}),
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
