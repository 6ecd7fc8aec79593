// The observer's options and commands from the command line: what they
// refuse (one line, status 2, nothing written), runs at any instants equal
// to the same instants one at a time, TT as today, the named sites, and the
// commands' outputs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>

#include "cli/CliSupport.h"
#include "support/MpcLines.h"
#include "tools/TextChecks.h"
#include "tools/strread/StrFileReader.h"
#include "tools/strread/StrInstants.h"

namespace {

constexpr std::size_t STR_HEADER = 194;
constexpr std::size_t STR_RECORD = 72;

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> all;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) all.push_back(line);
    return all;
}

// A comet near the Earth in October 2024 (C/2023 A3's elements, rounded):
// its place changes by degrees a day.
const std::vector<std::string> FAST_COMET = {
    "comet", "--name", "C/2023 A3", "--perihelion-date", "2024-09-27.74", "--eccentricity", "1.0001",
    "--perihelion-distance", "0.3914", "--inclination", "139.11", "--node", "21.56", "--perihelion-arg", "308.49"};

// The instants of a file's records as its readers take them, "2024-10-14T19:12".
std::vector<std::string> instantsOf(const std::string& path, strtools::StrTimes* times = nullptr) {
    strtools::StrContents contents;
    std::string error;
    EXPECT_TRUE(strtools::loadStrFile(path, contents, error)) << error;
    const strtools::StrTimes read = strtools::recordTimes(contents);
    EXPECT_EQ(read.problem, "") << path;
    std::vector<std::string> texts;
    for (const strtools::StrInstant& instant : read.instants) texts.push_back(strtools::isoInstantText(instant));
    if (times) *times = read;
    return texts;
}

std::vector<std::string> with(std::vector<std::string> base, const std::vector<std::string>& more) {
    base.insert(base.end(), more.begin(), more.end());
    return base;
}

class ObserverCommands : public CliTest {
protected:
    void SetUp() override {
        CliTest::SetUp();
        config_ = std::make_unique<EnvironmentVariable>("XDG_CONFIG_HOME", (work.path() + "/config").c_str());
    }
    void TearDown() override {
        config_.reset();
        // A zone the commands selected must not reach the next test.
        unsetenv("TZ");
        tzset();
        CliTest::TearDown();
    }
    std::string sitesFile() const { return work.path() + "/config/velorbis/sites.txt"; }

    std::unique_ptr<EnvironmentVariable> config_;
};

struct Refusal {
    const char* name;
    std::vector<std::string> arguments;
    std::vector<const char*> mentions;  // texts the one line must hold
};

TEST_F(ObserverCommands, EveryBadValueIsRefusedWithOneLineAndNothingWritten) {
    const Refusal cases[] = {
        {"LatitudeBeyond90", {"events", "--site", "91,13"}, {"--site \"91,13\"", "beyond ±90°", "accepted"}},
        {"LongitudeBeyond180", {"events", "--site", "52,181"}, {"--site", "longitude 181° is beyond ±180°"}},
        {"HeightTooHigh", {"events", "--site", "52,13,9001"}, {"--site", "height 9001 m", "-500 to 9000"}},
        {"HeightTooLow", {"events", "--site", "52,13,-501"}, {"--site", "-500 to 9000"}},
        {"NotAnAngle", {"events", "--site", "52x,13"}, {"--site", "latitude \"52x\" is not an angle"}},
        {"UnknownSite", {"events", "--site", "atlantis"}, {"--site \"atlantis\"", "no site of that name", "sites --add"}},
        {"UnknownZone", {"events", "--site", "52,13", "--tz", "Mars/Olympus"}, {"--tz \"Mars/Olympus\"", "no such zone"}},
        {"ZoneOutsideTheDatabase", {"events", "--site", "52,13", "--tz", "../../etc/passwd"}, {"--tz", "not a zone name"}},
        {"MalformedDate", {"minor", "--start", "2024-13-01"}, {"--start \"2024-13-01\"", "YYYY-MM-DDTHH:MM"}},
        {"NoSuchDay", {"ephemeris", "moon", "--start", "2023-02-29"}, {"--start", "YYYY-MM-DD"}},
        {"MalformedTime", {"comet", "--start", "2024-10-14T25:00"}, {"--start", "00:00 to 23:59"}},
        {"MalformedStep", {"minor", "--start", "2024-10-14", "--step", "3x"}, {"--step \"3x\"", "3d, 1h or 10m"}},
        {"ZeroStep", {"minor", "--start", "2024-10-14", "--step", "0d"}, {"--step", "N followed by d, h or m"}},
        {"EndBeforeStart", {"comet", "--start", "2024-10-14", "--end", "2024-10-13"}, {"--end is before --start"}},
        {"StepWithoutStart", {"comet", "--step", "1h"}, {"--step needs --start"}},
        {"TooManyRecords",
         {"comet", "--start", "2024-01-01", "--end", "2024-12-31", "--step", "10m"},
         {"--step", "52,561 dates", "32,767 records"}},
        {"TooManyForTenBodies",
         {"planets", "--start", "2024-01-01", "--end", "2024-12-31", "--step", "1h"},
         {"8,761 dates", "every body a record a date"}},
        {"YearWithStart", {"planets", "--year", "2024", "--start", "2024-01-01"}, {"--year and --start"}},
        {"DaysWithStart", {"planets", "--start", "2024-01-01", "--days", "mars=4"}, {"--days accepts only BODY=0"}},
        {"ZoneWithTt", {"ephemeris", "moon", "--tz", "Europe/Berlin", "--time-scale", "TT"}, {"--tz", "--time-scale TT"}},
        {"BadScale", {"minor", "--time-scale", "UTC"}, {"--time-scale \"UTC\"", "TT", "UT"}},
        {"EventsWithoutSite", {"events", "moon"}, {"--site is needed"}},
        {"EventsTimeOfDay", {"events", "--site", "52,13", "--date", "2024-10-14T10:00"}, {"--date", "YYYY-MM-DD"}},
        {"BadPressure", {"ephemeris", "moon", "--pressure", "2000"}, {"--pressure", "0 (no refraction) to 1200 hPa"}},
        {"BadMpcForEvents", {"events", "--site", "52,13", "--mpc", "garbage"}, {"velorbis events: --mpc"}},
        {"AddWithoutCoordinates", {"sites", "--add", "home"}, {"--add needs a name and the coordinates"}},
        {"AddBadCoordinates", {"sites", "--add", "home", "95,13"}, {"--add \"home\" \"95,13\"", "beyond ±90°"}},
        {"AddBadName", {"sites", "--add", "my home", "52,13"}, {"--add \"my home\"", "beginning with a letter"}},
        {"RemoveUnknown", {"sites", "--remove", "home"}, {"--remove \"home\"", "no site of that name"}},
    };
    for (const Refusal& c : cases) {
        const std::vector<std::string> before = entries();
        const CliResult r = velorbis(c.arguments);
        EXPECT_EQ(r.status, 2) << c.name << ": " << r.err;
        EXPECT_EQ(r.out, "") << c.name;
        EXPECT_EQ(lines(r.err).size(), 1u) << c.name << ": " << r.err;
        for (const char* mention : c.mentions) EXPECT_NE(r.err.find(mention), std::string::npos) << c.name << ": " << r.err;
        EXPECT_EQ(entries(), before) << c.name;
    }
}

TEST_F(ObserverCommands, ADamagedSitesFileIsRefusedAndLeftAsItWas) {
    std::filesystem::create_directories(work.path() + "/config/velorbis");
    const std::string damaged = "home 52.5 13.4 34\nlost 52.5 north 34\n";
    std::ofstream(sitesFile()) << damaged;
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"events", "--site", "home"}, {"sites", "--add", "away", "1,2"}, {"sites"}}) {
        const CliResult r = velorbis(arguments);
        EXPECT_EQ(r.status, 2) << arguments[0];
        EXPECT_EQ(lines(r.err).size(), 1u) << r.err;
        EXPECT_NE(r.err.find("sites.txt"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("line 2"), std::string::npos) << r.err;
        EXPECT_EQ(readFile(sitesFile()), damaged);
    }
}

TEST_F(ObserverCommands, NamedSitesAreAddedListedUsedReplacedAndRemoved) {
    CliResult r = velorbis({"sites", "--add", "home", "52°31'N / 13°24'E, 34 m"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(readFile(sitesFile()).find("home 52.516667 13.400000 34\n"), std::string::npos);
    ASSERT_EQ(velorbis({"sites", "--add", "south", "-33.8688,151.2093,58"}).status, 0);
    r = velorbis({"sites"});
    EXPECT_NE(r.out.find(sitesFile()), std::string::npos);
    EXPECT_NE(r.out.find("home"), std::string::npos);
    EXPECT_NE(r.out.find("-33.868800"), std::string::npos);
    // A named site gives what its coordinates give.
    const CliResult named = velorbis({"events", "--site", "HOME", "--date", "2024-10-14"});
    const CliResult given = velorbis({"events", "--site", "52.516667,13.4,34", "--date", "2024-10-14"});
    ASSERT_EQ(named.status, 0) << named.err;
    EXPECT_EQ(named.out.substr(named.out.find('\n')), given.out.substr(given.out.find('\n')));
    ASSERT_EQ(velorbis({"sites", "--add", "home", "48.85,2.35,35"}).status, 0);
    EXPECT_NE(readFile(sitesFile()).find("home 48.850000 2.350000 35\n"), std::string::npos);
    EXPECT_EQ(readFile(sitesFile()).find("52.516667"), std::string::npos);
    ASSERT_EQ(velorbis({"sites", "--remove", "home"}).status, 0);
    EXPECT_EQ(readFile(sitesFile()).find("home"), std::string::npos);
    EXPECT_NE(readFile(sitesFile()).find("south"), std::string::npos);
}

// A fast comet hour by hour: each record of the run equals the record of a
// run of that instant alone, from a site and in UT.
TEST_F(ObserverCommands, StepsOfAnHourEqualTheSameInstantsComputedOneAtATime) {
    const std::vector<std::string> common = {"--time-scale", "UT", "--site", "52.52,13.405,34", "-q"};
    CliResult r = velorbis(with(with(FAST_COMET, common),
                                {"--start", "2024-10-14T19:12", "--step", "1h", "--end", "2024-10-15T18:12", "-o", "all.str"}));
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string all = readFile("all.str");
    ASSERT_EQ(all.size(), STR_HEADER + 24 * STR_RECORD + 28);
    for (int hour = 0; hour < 24; ++hour) {
        const int h = (19 + hour) % 24, day = 14 + (19 + hour) / 24;
        char start[32];
        std::snprintf(start, sizeof start, "2024-10-%02dT%02d:12", day, h);
        r = velorbis(with(with(FAST_COMET, common), {"--start", start, "--end", start, "-o", "one.str"}));
        ASSERT_EQ(r.status, 0) << r.err;
        const std::string one = readFile("one.str");
        ASSERT_EQ(one.size(), STR_HEADER + STR_RECORD + 28);
        EXPECT_EQ(one.substr(STR_HEADER, STR_RECORD), all.substr(STR_HEADER + STR_RECORD * hour, STR_RECORD)) << start;
    }
    // The comet moves: the first and last records are degrees apart.
    EXPECT_NE(all.substr(STR_HEADER + 36, 16), all.substr(STR_HEADER + 23 * STR_RECORD + 36, 16));

    // The file says when each record is, which its labels' dates cannot:
    // the readers find the hours the run was given, to the bit.
    EXPECT_EQ(all.substr(STR_HEADER - 2 - 2 * 32, 31), "UT 2024-10-14 19:12 +1h        ");
    strtools::StrTimes times, alone;
    const std::vector<std::string> instants = instantsOf("all.str", &times);
    ASSERT_TRUE(times.scheduled);
    EXPECT_EQ(times.scale, strtools::StrTimeScale::UT);
    ASSERT_EQ(instants.size(), 24u);
    EXPECT_EQ(instants.front(), "2024-10-14T19:12");
    EXPECT_EQ(instants[5], "2024-10-15T00:12");
    EXPECT_EQ(instants.back(), "2024-10-15T18:12");
    EXPECT_EQ(instantsOf("one.str", &alone), std::vector<std::string>{"2024-10-15T18:12"});
    EXPECT_EQ(alone.instants.at(0).jd, times.instants.back().jd);
}

// Each body of a file follows the same schedule; a zone's evening is said in
// UT, and a daily step keeps the hour across the change from summer time.
TEST_F(ObserverCommands, EveryBodysRecordsStandAtTheScheduledInstants) {
    CliResult r = velorbis({"planets", "--days", "sun=0", "--days", "mercury=0", "--days", "venus=0", "--days", "jupiter=0",
                            "--days", "saturn=0", "--days", "uranus=0", "--days", "neptune=0", "--days", "pluto=0",
                            "--start", "2024-10-26T21:00", "--end", "2024-10-28T21:00", "--step", "1d", "--tz",
                            "Europe/Berlin", "-o", "two.str", "-q"});
    ASSERT_EQ(r.status, 0) << r.err;
    strtools::StrTimes times;
    // 21:00 CEST, then 21:00 CET after the clocks went back: the file's
    // schedule is uniform in UT, from the first evening's 19:00.
    EXPECT_EQ(instantsOf("two.str", &times),
              (std::vector<std::string>{"2024-10-26T19:00", "2024-10-27T19:00", "2024-10-28T19:00", "2024-10-26T19:00",
                                        "2024-10-27T19:00", "2024-10-28T19:00"}));
    EXPECT_TRUE(times.scheduled);
    const std::string file = readFile("two.str");
    EXPECT_EQ(std::string(file.c_str() + STR_HEADER), "Mars  26 Oct 2024");
    EXPECT_EQ(std::string(file.c_str() + STR_HEADER + 3 * STR_RECORD), "Moon  26 Oct 2024");
    // Six minutes past 23:57 is the next day's label, at its instant.
    r = velorbis(with(FAST_COMET, {"--start", "2024-10-14T23:57", "--step", "6m", "--end", "2024-10-15T00:03", "-o",
                                   "midnight.str", "-q"}));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(instantsOf("midnight.str", &times),
              (std::vector<std::string>{"2024-10-14T23:57", "2024-10-15T00:03"}));
    EXPECT_EQ(times.scale, strtools::StrTimeScale::TT);
    EXPECT_EQ(std::string(readFile("midnight.str").c_str() + STR_HEADER + STR_RECORD), "C/2023 A3 15 Oct 2024");
}

// The planets' year (--year, --days) in UT or from a site: each body's own
// days at 0h of the scale, every record that of the same instant run alone.
TEST_F(ObserverCommands, APlanetYearInUtFromASiteIsEachDateAtZeroHoursOfUt) {
    const std::vector<std::string> year = {"planets", "--year", "2024", "--days", "sun=0", "--days", "mercury=0",
                                           "--days", "venus=0", "--days", "jupiter=0", "--days", "saturn=0",
                                           "--days", "uranus=0", "--days", "neptune=0", "--days", "pluto=2",
                                           "--days", "mars=4", "--days", "moon=3", "-q"};
    const std::vector<std::string> where = {"--time-scale", "UT", "--site", "-33.87,151.21,58"};
    ASSERT_EQ(velorbis(with(year, {"-o", "tt.str"})).status, 0);
    CliResult r = velorbis(with(with(year, where), {"-o", "ut.str"}));
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string tt = readFile("tt.str"), ut = readFile("ut.str");
    // The forms' days: 12 × (4 + 3 + 2) records, the same labels in the same order.
    constexpr std::size_t RECORDS = 108;
    ASSERT_EQ(ut.size(), tt.size());
    ASSERT_EQ(ut.size(), STR_HEADER + RECORDS * STR_RECORD + 28);
    for (std::size_t k = 0; k < RECORDS; ++k)
        EXPECT_EQ(std::string(ut.c_str() + STR_HEADER + k * STR_RECORD), std::string(tt.c_str() + STR_HEADER + k * STR_RECORD));
    EXPECT_EQ(ut.substr(32 + 4 * 32, 31), "Seen from a site; dates in UT  ");
    EXPECT_EQ(instantsOf("ut.str").at(1), "2024-01-08T00:00");
    // Mars of 8 January, Pluto of 15 January and the Moon of 11 January
    // against the same instants given with --start.
    for (const auto& [date, body] : {std::pair{"2024-01-08", "Mars   8 Jan 2024"}, std::pair{"2024-01-15", "Pluto  15 Jan 2024"},
                                     std::pair{"2024-01-11", "Moon  11 Jan 2024"}}) {
        // With --start every body left in takes every date: Mars, Pluto, the Moon.
        const std::vector<std::string> alone = {"planets", "--days", "sun=0", "--days", "mercury=0", "--days", "venus=0",
                                                "--days", "jupiter=0", "--days", "saturn=0", "--days", "uranus=0",
                                                "--days", "neptune=0", "-q", "--start", date, "--end", date};
        r = velorbis(with(with(alone, where), {"-o", "one.str"}));
        ASSERT_EQ(r.status, 0) << r.err;
        const std::string one = readFile("one.str");
        bool found = false;
        for (std::size_t k = 0; k < RECORDS; ++k) {
            const std::string record = ut.substr(STR_HEADER + k * STR_RECORD, STR_RECORD);
            if (std::string(record.c_str()) != body) continue;
            for (std::size_t j = 0; j < 3; ++j) {
                if (std::string(one.c_str() + STR_HEADER + j * STR_RECORD) != body) continue;
                EXPECT_EQ(one.substr(STR_HEADER + j * STR_RECORD, STR_RECORD), record) << body;
                found = true;
            }
        }
        EXPECT_TRUE(found) << body;
    }
    // Said in TT, the year is today's file byte for byte.
    ASSERT_EQ(velorbis(with(year, {"--time-scale", "TT", "-o", "tt2.str"})).status, 0);
    EXPECT_TRUE(readFile("tt2.str") == tt);
}

// A whole month in a zone is the month's dates at 0h UT, the file the same
// as in UT; the listing tells when that is in the zone.
TEST_F(ObserverCommands, AWholeMonthInAZoneIsAtZeroHoursUtShownInTheZone) {
    const std::vector<std::string> month = {"minor", "--mpc", CERES, "--start", "2025-05"};
    CliResult zoned = velorbis(with(month, {"--tz", "Europe/Berlin", "-o", "zone.str"}));
    CliResult ut = velorbis(with(month, {"--time-scale", "UT", "-o", "ut.str", "-q"}));
    ASSERT_EQ(zoned.status, 0) << zoned.err;
    ASSERT_EQ(ut.status, 0) << ut.err;
    EXPECT_TRUE(readFile("zone.str") == readFile("ut.str"));
    EXPECT_EQ(std::string(readFile("zone.str").c_str() + STR_HEADER), "(1) Ceres  1 May 2025");
    const std::vector<std::string> rows = lines(zoned.out);
    ASSERT_GE(rows.size(), 5u);
    EXPECT_EQ(rows[0], "  (1) Ceres");
    EXPECT_EQ(rows[4].find("    1 May 2025 02:00 CEST"), 0u) << rows[4];
}

// TT is the runs' own time scale: saying it changes no byte of the file or
// the listing; UT and a site do, and the file's description says so.
TEST_F(ObserverCommands, TimeScaleTtChangesNothingAndUtIsSaidInTheFile) {
    const std::vector<std::string> vesta = {"minor", "--mpc", CERES, "--start", "2025-05"};
    CliResult plain = velorbis(with(vesta, {"-o", "plain.str"}));
    CliResult tt = velorbis(with(vesta, {"--time-scale", "TT", "-o", "tt.str"}));
    ASSERT_EQ(plain.status, 0);
    ASSERT_EQ(tt.status, 0);
    EXPECT_EQ(readFile("plain.str"), readFile("tt.str"));
    EXPECT_EQ(plain.out.substr(0, plain.out.rfind("saved")), tt.out.substr(0, tt.out.rfind("saved")));

    CliResult ut = velorbis(with(vesta, {"--time-scale", "UT", "-o", "ut.str"}));
    ASSERT_EQ(ut.status, 0) << ut.err;
    const std::string file = readFile("ut.str");
    EXPECT_EQ(file.size(), readFile("plain.str").size());
    EXPECT_EQ(file.substr(32 + 3 * 32, 31), "equinox of J2000.0, dates in UT");
    EXPECT_NE(ut.out.find("(1) Ceres"), std::string::npos);
    EXPECT_NE(ut.out.find("Astrometric J2000.0, UT"), std::string::npos);
    // 69 s of the asteroid's motion moves it, but by far less than an arcminute.
    EXPECT_NE(file.substr(STR_HEADER, STR_RECORD), readFile("plain.str").substr(STR_HEADER, STR_RECORD));
}

TEST_F(ObserverCommands, EphemerisRowsInEachFormat) {
    const std::vector<std::string> table = {"ephemeris", "moon", "--site", "52.52,13.405,34", "--start",
                                            "2024-10-14T18:00", "--end", "2024-10-15T06:00", "--step", "1h"};
    const CliResult text = velorbis(table);
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_EQ(text.err, "");
    const std::vector<std::string> rows = lines(text.out);
    ASSERT_EQ(rows.size(), 3u + 13u);
    EXPECT_EQ(rows[0], "Moon");
    EXPECT_EQ(rows[3].substr(0, 16), "2024-10-14 18:00");
    EXPECT_EQ(rows.back().substr(0, 16), "2024-10-15 06:00");
    EXPECT_NE(rows[3].find("Aqr"), std::string::npos) << rows[3];

    const CliResult csv = velorbis(with(table, {"--csv"}));
    ASSERT_EQ(csv.status, 0);
    const std::vector<std::string> csvRows = lines(csv.out);
    ASSERT_EQ(csvRows.size(), 14u);
    const auto fields = [](const std::string& line) { return std::count(line.begin(), line.end(), ',') + 1; };
    for (const std::string& row : csvRows) EXPECT_EQ(fields(row), fields(csvRows[0])) << row;
    EXPECT_EQ(csvRows[0].rfind("body,time_ut,ra_hours,dec_deg,altitude_deg,azimuth_deg,", 0), 0u) << csvRows[0];

    const CliResult json = velorbis(with(table, {"--json"}));
    ASSERT_EQ(json.status, 0);
    std::size_t times = 0;
    for (std::size_t at = json.out.find("\"time\":"); at != std::string::npos; at = json.out.find("\"time\":", at + 1))
        ++times;
    EXPECT_EQ(times, 13u);
    EXPECT_NE(json.out.find("\"altitude_deg\":"), std::string::npos);
    EXPECT_EQ(textchecks::JsonValidator(json.out).error(), "") << json.out;
}

TEST_F(ObserverCommands, EventsInTheZoneAndPolarDaysSaidAsSuch) {
    CliResult r = velorbis({"events", "--site", "52.52,13.405,34", "--date", "2024-10-14", "--tz", "Europe/Berlin", "sun"});
    ASSERT_EQ(r.status, 0) << r.err;
    // PyEphem: the Sun rises at 07:30:45 and sets at 18:12:53 CEST.
    EXPECT_NE(r.out.find("Sun   07:31      12:52"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("18:13"), std::string::npos) << r.out;
    r = velorbis({"events", "--site", "78.22,15.65,10", "--date", "2024-12-21", "sun", "moon"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("polar night: the Sun does not rise"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("the Sun stays below -6° all day"), std::string::npos) << r.out;
    r = velorbis({"events", "--site", "78.22,15.65,10", "--date", "2024-06-21", "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\"name\": \"Sun\", \"rise\": null"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"course\": \"always_above\""), std::string::npos) << r.out;
    EXPECT_EQ(textchecks::JsonValidator(r.out).error(), "") << r.out;
}

}  // namespace

namespace {

const std::string SAMPLE = VELORBIS_SOURCE_DIR "/tests/catalogue/data/MPCORB-sample.DAT";

// Vesta stands up to 173° from the Sun in those six months, Ceres under 150°.
TEST_F(ObserverCommands, MinElongationLeavesOutTheDatesNearTheSun) {
    const std::vector<std::string> run = {"minor", "--catalogue", SAMPLE, "--brighter", "9", "--start", "2025-03"};
    CliResult r = velorbis(with(run, {"--min-elongation", "0", "-o", "all.str"}));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("(1) Ceres"), std::string::npos);
    EXPECT_NE(r.out.find("(4) Vesta"), std::string::npos);
    r = velorbis(with(run, {"--min-elongation", "150", "-o", "far.str"}));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.find("(1) Ceres"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("(4) Vesta"), std::string::npos) << r.out;
    r = velorbis(with(run, {"--min-elongation", "175", "-o", "none.str"}));
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_NE(r.err.find("none is bright enough"), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists("none.str"));
    r = velorbis(with(run, {"--min-elongation", "181"}));
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("--min-elongation \"181\": accepted: an angle from 0 to 180 degrees"), std::string::npos);
}

// A catalogue run with dates, a site and UT gives each body the records of
// the same run of its line alone.
TEST_F(ObserverCommands, CatalogueRunsTakeTheDatesAndTheSiteAsOneBodysRun) {
    std::ifstream file(SAMPLE);
    std::string line, ceres;
    while (std::getline(file, line))
        if (line.find("(1) Ceres") != std::string::npos) ceres = line;
    ASSERT_FALSE(ceres.empty());
    const std::vector<std::string> when = {"--start", "2025-05-01T21:30", "--end", "2025-06-01T21:30", "--step", "5d",
                                           "--time-scale", "UT", "--site", "-33.87,151.21,58", "-q"};
    CliResult r = velorbis(with(with({"minor", "--catalogue", SAMPLE, "--select", "Ceres"}, when), {"-o", "cat.str"}));
    ASSERT_EQ(r.status, 0) << r.err;
    r = velorbis(with(with({"minor", "--mpc", ceres}, when), {"-o", "one.str"}));
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string catalogue = readFile("cat.str"), one = readFile("one.str");
    ASSERT_EQ(one.size(), STR_HEADER + 7 * STR_RECORD + 28);
    EXPECT_EQ(catalogue, one);
}

}  // namespace

namespace {

// The bodies --select names in a catalogue get the rows and events of their
// lines given with --mpc.
TEST_F(ObserverCommands, CatalogueBodiesByNameInTheTableAndTheEvents) {
    std::ifstream file(SAMPLE);
    std::string line, vesta;
    while (std::getline(file, line))
        if (line.find("(4) Vesta") != std::string::npos) vesta = line;
    ASSERT_FALSE(vesta.empty());
    const std::vector<std::string> when = {"--site", "52.52,13.405,34", "--start", "2025-05-04T22:00", "--step", "1h",
                                           "--end", "2025-05-05T02:00"};
    const CliResult picked = velorbis(with({"ephemeris", "minor", "--catalogue", SAMPLE, "--select", "vesta"}, when));
    const CliResult given = velorbis(with({"ephemeris", "minor", "--mpc", vesta}, when));
    ASSERT_EQ(picked.status, 0) << picked.err;
    EXPECT_EQ(picked.out, given.out);
    EXPECT_EQ(lines(picked.out).at(0), "(4) Vesta");

    const CliResult day = velorbis({"events", "--site", "52.52,13.405,34", "--date", "2025-05-04", "--catalogue", SAMPLE,
                                    "--select", "4,Nosuch", "--csv"});
    ASSERT_EQ(day.status, 0) << day.err;
    EXPECT_NE(day.err.find("no body of"), std::string::npos);
    EXPECT_NE(day.err.find("\"Nosuch\""), std::string::npos);
    EXPECT_NE(day.out.find("(4) Vesta,transit,"), std::string::npos) << day.out;
    EXPECT_EQ(day.out.find("Mars"), std::string::npos) << day.out;

    // A comet by its whole name from a file that also holds a minor
    // planet's line: the events and the table name it whole.
    const std::string comets = VELORBIS_SOURCE_DIR "/tests/catalogue/data/CometEls-sample.txt";
    const CliResult comet = velorbis({"events", "--site", "52.52,13.405,34", "--date", "2024-10-14", "--catalogue",
                                      comets, "--select", "C/2023 A3 (Tsuchinshan-ATLAS)", "--csv"});
    ASSERT_EQ(comet.status, 0) << comet.err;
    EXPECT_NE(comet.out.find("C/2023 A3 (Tsuchinshan-ATLAS),transit,"), std::string::npos) << comet.out;
    const CliResult table = velorbis({"ephemeris", "comet", "--catalogue", comets, "--select",
                                      "C/2023 A3 (Tsuchinshan-ATLAS)", "--start", "2024-10-14"});
    ASSERT_EQ(table.status, 0) << table.err;
    EXPECT_EQ(lines(table.out).at(0), "C/2023 A3 (Tsuchinshan-ATLAS)");

    const CliResult none = velorbis({"events", "--site", "1,2", "--catalogue", SAMPLE, "--select", "Nosuch"});
    EXPECT_EQ(none.status, 2);
    const CliResult unnamed = velorbis({"ephemeris", "comet", "--catalogue", SAMPLE});
    EXPECT_EQ(unnamed.status, 2);
    EXPECT_NE(unnamed.err.find("--catalogue needs --select"), std::string::npos);
}

}  // namespace
