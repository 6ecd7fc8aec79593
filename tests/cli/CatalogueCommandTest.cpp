// velorbis minor|comet --catalogue: every chosen body's records are those of
// a run of its line alone (--mpc), the selection forms pick their bodies, the
// table agrees with the records, and every refusal leaves the folder as it was.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <sstream>

#include <zlib.h>

#include "astro/Calendar.h"
#include "astro/Constants.h"
#include "astro/Geocentric.h"
#include "catalogue/CatalogueFixture.h"
#include "cli/CliSupport.h"
#include "jobs/ThousandsText.h"
#include "jobs/TheoryFiles.h"
#include "support/MpcLines.h"
#include "runs/StrFile.h"

namespace {

constexpr std::size_t BODY_BYTES = 60 * STR_RECORD_BYTES;

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> all;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) all.push_back(line);
    return all;
}

std::vector<std::string> fieldsOf(const std::string& csvLine) {
    std::vector<std::string> fields;
    std::string field;
    bool quoted = false;
    for (char c : csvLine) {
        if (c == '"') quoted = !quoted;
        else if (c == ',' && !quoted) fields.push_back(std::exchange(field, {}));
        else field += c;
    }
    fields.push_back(field);
    return fields;
}

// The names of the summary rows: the first 19 columns, blanks trimmed.
std::vector<std::string> summaryNames(const std::string& out) {
    std::vector<std::string> names;
    for (const std::string& line : linesOf(out)) {
        if (line.find("  brightest ") == std::string::npos) continue;
        std::string name = line.substr(0, 19);
        name.erase(name.find_last_not_of(' ') + 1);
        names.push_back(name);
    }
    return names;
}

struct SameRecordsCase {
    const char* label;
    const char* command;
    const char* file;
    MpcLineKind kind;
    std::size_t bodies;
};

void PrintTo(const SameRecordsCase& c, std::ostream* out) { *out << c.label; }

class CatalogueRecords : public CliTest, public ::testing::WithParamInterface<SameRecordsCase> {};

TEST_P(CatalogueRecords, AreThoseOfEachBodysOwnMpcRun) {
    const SameRecordsCase& c = GetParam();
    const CliResult all =
        velorbis({c.command, "--catalogue", cataloguePath(c.file), "--start", "2025-11", "-o", "all.str"});
    ASSERT_EQ(all.status, 0) << all.err;
    const std::string file = readFile("all.str");
    ASSERT_EQ(file.size(), strFileSize(static_cast<int>(60 * c.bodies)));

    const std::vector<TakenBody> bodies = readCatalogue(cataloguePath(c.file), c.kind).bodies;
    ASSERT_EQ(bodies.size(), c.bodies);
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        const CliResult one =
            velorbis({c.command, "--mpc", bodies[i].line, "--start", "2025-11", "-o", "one.str", "-q"});
        ASSERT_EQ(one.status, 0) << one.err;
        const std::string own = readFile("one.str");
        ASSERT_EQ(own.size(), strFileSize(60));
        EXPECT_EQ(file.compare(0, 192, own, 0, 192), 0) << "description lines";
        EXPECT_EQ(file.compare(STR_HEADER_BYTES + i * BODY_BYTES, BODY_BYTES, own, STR_HEADER_BYTES, BODY_BYTES), 0)
            << "records of line " << bodies[i].lineNumber;
    }
    EXPECT_EQ(file.compare(file.size() - STR_CLOSING_BYTES, STR_CLOSING_BYTES,
                           std::string(reinterpret_cast<const char*>(encodeStrClosing().data()), STR_CLOSING_BYTES)),
              0);
    // A row for every body, then the file line.
    const std::vector<std::string> out = linesOf(all.out);
    EXPECT_EQ(summaryNames(all.out).size(), c.bodies);
    EXPECT_EQ(out.back(), thousandsText(static_cast<long long>(60 * c.bodies)) + " positions of " +
                              std::to_string(c.bodies) + (c.bodies == 1 ? " body" : " bodies") + " saved to all.str");
}

INSTANTIATE_TEST_SUITE_P(
    , CatalogueRecords,
    ::testing::Values(SameRecordsCase{"MinorPlanets", "minor", MPCORB_SAMPLE, MpcLineKind::MinorPlanet, 11},
                      SameRecordsCase{"CometsCompressed", "comet", "CometEls-sample.txt.gz", MpcLineKind::Comet, 10},
                      // The comet line among the minor planets, and the reverse.
                      SameRecordsCase{"CometLineOfAMinorPlanetFile", "comet", MPCORB_SAMPLE, MpcLineKind::Comet, 1},
                      SameRecordsCase{"MinorPlanetLineOfACometFile", "minor", COMETELS_SAMPLE,
                                      MpcLineKind::MinorPlanet, 1}),
    [](const ::testing::TestParamInfo<SameRecordsCase>& info) { return info.param.label; });

struct SelectionCase {
    const char* label;
    const char* command;
    const char* file;
    std::vector<std::string> options;
    std::vector<std::string> names;  // in the order of the file's records
};

void PrintTo(const SelectionCase& c, std::ostream* out) { *out << c.label; }

class CatalogueSelectionForms : public CliTest, public ::testing::WithParamInterface<SelectionCase> {};

TEST_P(CatalogueSelectionForms, PickTheirBodies) {
    const SelectionCase& c = GetParam();
    std::vector<std::string> arguments{c.command, "--catalogue", cataloguePath(c.file), "--start", "2025-03"};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    const CliResult result = velorbis(arguments);
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(summaryNames(result.out), c.names);
    const std::string file = readFile(std::string(c.command) == "comet" ? "Comet.str" : "Asteroid.str");
    ASSERT_EQ(file.size(), strFileSize(static_cast<int>(60 * c.names.size())));
    for (std::size_t i = 0; i < c.names.size(); ++i) {
        const std::string label(file.c_str() + STR_HEADER_BYTES + i * BODY_BYTES);
        EXPECT_EQ(label.substr(0, c.names[i].size()), c.names[i]) << label;
    }
}

INSTANTIATE_TEST_SUITE_P(
    , CatalogueSelectionForms,
    ::testing::Values(
        SelectionCase{"Number", "minor", MPCORB_SAMPLE, {"--select", "433"}, {"(433) Eros"}},
        SelectionCase{"NumberInParentheses", "minor", MPCORB_SAMPLE, {"--select", "(433)"}, {"(433) Eros"}},
        SelectionCase{"Designation", "minor", MPCORB_SAMPLE, {"--select", "2024 AB1"}, {"2024 AB1"}},
        SelectionCase{"PackedDesignation", "minor", MPCORB_SAMPLE, {"--select", "K24A01B"}, {"2024 AB1"}},
        SelectionCase{"NameIgnoringCase", "minor", MPCORB_SAMPLE, {"--select", "vESTA"}, {"(4) Vesta"}},
        SelectionCase{"SeveralInCatalogueOrder", "minor", MPCORB_SAMPLE, {"--select", "433, 4", "--select", "Ceres"},
                      {"(1) Ceres", "(4) Vesta", "(433) Eros"}},
        SelectionCase{"CometDesignation", "comet", COMETELS_SAMPLE, {"--select", "C/2023 A3"},
                      {"C/2023 A3 (Tsuchins"}},
        SelectionCase{"PeriodicComet", "comet", COMETELS_SAMPLE, {"--select", "12p"}, {"12P/Pons-Brooks"}},
        SelectionCase{"FragmentsOfAComet", "comet", COMETELS_SAMPLE, {"--select", "73P"}, {"73P-B/Schwassmann-W"}},
        SelectionCase{"BrighterBrightestFirst", "minor", MPCORB_SAMPLE, {"--brighter", "9.0"},
                      {"(4) Vesta", "(1) Ceres"}},
        SelectionCase{"BrighterWithLimit", "minor", MPCORB_SAMPLE, {"--brighter", "12", "--limit", "1"},
                      {"(4) Vesta"}},
        SelectionCase{"LimitInCatalogueOrder", "minor", MPCORB_SAMPLE, {"--limit", "2"}, {"(1) Ceres", "(2) Pallas"}},
        SelectionCase{"SelectAndBrighter", "minor", MPCORB_SAMPLE, {"--select", "1,2,433", "--brighter", "10"},
                      {"(1) Ceres", "(2) Pallas"}}),
    [](const ::testing::TestParamInfo<SelectionCase>& info) { return info.param.label; });

TEST_F(CliTest, CatalogueIdsThatMatchNothingAreNamedAndSkippedLinesSummed) {
    const CliResult result =
        velorbis({"minor", "--catalogue", cataloguePath(MPCORB_SAMPLE), "--select", "433,Vulcan,99999", "-q"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find("is named \"Vulcan\", \"99999\"\n"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("2 lines could not be read: line 17: columns 27-35"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("(1 of them is a comet line, not a minor planet line)"), std::string::npos);
    EXPECT_EQ(readFile("Asteroid.str").size(), strFileSize(60));
}

TEST_F(CliTest, CatalogueCompressedOrPlainWritesTheSameFile) {
    ASSERT_EQ(velorbis({"minor", "--catalogue", cataloguePath(MPCORB_SAMPLE), "-o", "plain.str", "-q"}).status, 0);
    ASSERT_EQ(velorbis({"minor", "--catalogue", cataloguePath("MPCORB-sample.DAT.gz"), "-o", "gz.str", "-q"}).status,
              0);
    EXPECT_EQ(readFile("plain.str"), readFile("gz.str"));
    EXPECT_EQ(readFile("plain.str").size(), strFileSize(11 * 60));
}

TEST_F(CliTest, CatalogueStrictTakesACleanFileAndRefusesADamagedOne) {
    const std::vector<std::string> sample = linesOf(readFile(cataloguePath(MPCORB_SAMPLE)));
    writeFile("clean.txt", sample[9] + "\n\n" + sample[12] + "\n");
    const CliResult clean = velorbis({"minor", "--catalogue", "clean.txt", "--strict", "-q"});
    EXPECT_EQ(clean.status, 0) << clean.err;
    EXPECT_EQ(clean.err, "");
    EXPECT_EQ(readFile("Asteroid.str").size(), strFileSize(120));

    writeFile("Asteroid.str", "old data");
    const std::vector<std::string> before = entries();
    const CliResult damaged =
        velorbis({"minor", "--catalogue", cataloguePath(MPCORB_SAMPLE), "--strict", "--table", "t.csv"});
    EXPECT_EQ(damaged.status, 2);
    EXPECT_EQ(damaged.out, "");
    EXPECT_NE(damaged.err.find("line 17: columns 27-35"), std::string::npos) << damaged.err;
    EXPECT_NE(damaged.err.find("refused with --strict, nothing was written"), std::string::npos) << damaged.err;
    EXPECT_EQ(entries(), before);
    EXPECT_EQ(readFile("Asteroid.str"), "old data");
}

TEST_F(CliTest, CatalogueOfMoreThan546BodiesIsRefusedUnlessSplit) {
    const std::string ceres = linesOf(readFile(cataloguePath(MPCORB_SAMPLE)))[9] + "\n";
    std::string many;
    for (int i = 0; i < 547; ++i) many += ceres;
    writeFile("many.txt", many);
    const std::vector<std::string> before = entries();
    const CliResult refused = velorbis({"minor", "--catalogue", "many.txt"});
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.err.find("547 bodies are chosen, more than the 546 that one position file holds"),
              std::string::npos)
        << refused.err;
    EXPECT_NE(refused.err.find("--brighter MAG or --limit N"), std::string::npos);
    EXPECT_EQ(entries(), before);

    const CliResult split = velorbis({"minor", "--catalogue", "many.txt", "--split", "bodies", "-q"});
    EXPECT_EQ(split.status, 0) << split.err;
    EXPECT_EQ(folderEntries("bodies").size(), 547u);
    EXPECT_EQ(readFile("bodies/1-547.str"), readFile("bodies/1.str"));
    EXPECT_EQ(readFile("bodies/1.str").size(), strFileSize(60));
}

TEST_F(CliTest, CatalogueTableAgreesWithTheRecordsOfTheRun) {
    const CliResult result = velorbis(
        {"minor", "--catalogue", cataloguePath(MPCORB_SAMPLE), "--start", "2025-03", "--table", "t.csv"});
    ASSERT_EQ(result.status, 0) << result.err;
    const std::string file = readFile("Asteroid.str");
    const std::vector<std::string> table = linesOf(readFile("t.csv"));
    ASSERT_EQ(table.size(), 12u);
    EXPECT_EQ(table[0],
              "designation,name,epoch,element_age_days,brightest_mag,brightest_date,brightest_ra_hours,"
              "brightest_dec_deg,faintest_mag,elongation_deg,warning");

    const TheoryFiles theory(VELORBIS_SOURCE_DIR "/data/");
    const PlanetTheory earth({theory.loadRecord(0).record});
    const double middle = (julianDay({2025, 3, 1.0}) + julianDay({2025, 8, 28.0})) / 2;
    long stale = 0;
    for (std::size_t i = 0; i + 1 < table.size(); ++i) {
        const std::vector<std::string> row = fieldsOf(table[i + 1]);
        ASSERT_EQ(row.size(), 11u) << table[i + 1];
        // The body's records: the brightest and the faintest of them.
        std::size_t brightest = 0;
        float faintest = -99;
        auto record = [&](std::size_t k) {
            PositionRecord r{};
            const char* at = file.data() + STR_HEADER_BYTES + i * BODY_BYTES + k * STR_RECORD_BYTES;
            std::memcpy(r.label, at, sizeof r.label);
            std::memcpy(&r.magnitude, at + 32, 4);
            std::memcpy(&r.rightAscension, at + 36, 8);
            std::memcpy(&r.declination, at + 44, 8);
            return r;
        };
        for (std::size_t k = 0; k < 60; ++k) {
            if (record(k).magnitude < record(brightest).magnitude) brightest = k;
            faintest = std::max(faintest, record(k).magnitude);
        }
        const PositionRecord best = record(brightest);
        EXPECT_EQ(std::string(best.label).substr(0, row[1].size()), row[1]);
        EXPECT_NEAR(std::stod(row[4]), best.magnitude, 0.0051) << row[1];
        EXPECT_NEAR(std::stod(row[6]), best.rightAscension / 60, 0.000006) << row[1];
        EXPECT_NEAR(std::stod(row[7]), best.declination / 60, 0.00006) << row[1];
        EXPECT_NEAR(std::stod(row[8]), faintest, 0.0051) << row[1];
        // The date of the brightest record, as its label writes it.
        const int year = std::stoi(row[5].substr(0, 4)), month = std::stoi(row[5].substr(5, 2));
        const int day = std::stoi(row[5].substr(8, 2));
        EXPECT_EQ(std::string(best.label).substr(row[1].size()),
                  std::string(day < 10 ? "  " : " ") + std::to_string(day) + " " + monthNames[month] + " " +
                      std::to_string(year));
        // The elongation from the Sun of that date.
        RectCoord sun{};
        const CalendarDate date{static_cast<std::int16_t>(year), static_cast<std::int16_t>(month),
                                static_cast<double>(day)};
        sunRectJ2000(earth, julianCenturies(julianDay(date)), sun);
        const double ra = best.rightAscension / 60 / HOURS_PER_RADIAN, dec = best.declination / 60 * DEGREE_TO_RAD;
        const double cosine = (sun.x * std::cos(dec) * std::cos(ra) + sun.y * std::cos(dec) * std::sin(ra) +
                               sun.z * std::sin(dec)) / std::sqrt(sun.x * sun.x + sun.y * sun.y + sun.z * sun.z);
        EXPECT_NEAR(std::stod(row[9]), std::acos(cosine) * DEGREES_PER_RADIAN, 0.051) << row[1];
        // The epoch, its age at the run's middle, and the warning past a year.
        const CalendarDate epoch{static_cast<std::int16_t>(std::stoi(row[2].substr(0, 4))),
                                 static_cast<std::int16_t>(std::stoi(row[2].substr(5, 2))),
                                 std::stod(row[2].substr(8))};
        const double age = middle - julianDay(epoch);
        EXPECT_NEAR(std::stod(row[3]), age, 0.051) << row[1];
        EXPECT_EQ(!row[10].empty(), std::fabs(age) > 365.25) << row[1];
        if (!row[10].empty()) {
            ++stale;
            EXPECT_NE(row[10].find("positions may be off by arcminutes or more"), std::string::npos);
        }
    }
    EXPECT_EQ(stale, 1);  // 2019 XC7, epoch 2019 September 7
    EXPECT_EQ(fieldsOf(table[11])[0], "2019 XC7");
    EXPECT_NE(result.out.find("1 of 11 bodies has stale elements"), std::string::npos) << result.out;
}

// A comet's elements are doubtful when their epoch lies more than a year
// from the run's middle, as a minor planet's are, or when its perihelion
// lies more than a year from their epoch.
TEST_F(CliTest, CatalogueTableWarnsOfOldCometElementsAndOfAPerihelionFarFromTheirEpoch) {
    writeFile("halley.txt", HALLEY + "\n");
    struct Case {
        const char* file;
        const char* select;
        const char* start;
        const char* epoch;
        const char* warning;  // "" for none
    };
    // 12P: perihelion 2024 April 21, elements of April 2; 29P: perihelion
    // 2034 March 15.19, elements of 2026 October 17; Halley: perihelion 1986
    // February 9.46, elements of February 5.
    for (const Case& c : {
             Case{COMETELS_SAMPLE, "12P", "2024-03", "2024-04-02", ""},
             Case{COMETELS_SAMPLE, "29P", "2026-08", "2026-10-17", "perihelion 2706 days after the elements' epoch"},
             Case{COMETELS_SAMPLE, "29P", "2024-03", "2026-10-17", "elements 870 days after the run's middle"},
             Case{"halley.txt", "1P", "2025-11", "1986-02-05", "elements 14603 days before the run's middle"},
             Case{"halley.txt", "1P", "1985-11", "1986-02-05", ""},
         }) {
        SCOPED_TRACE(std::string(c.select) + " from " + c.start);
        const std::string path = std::string(c.file) == "halley.txt" ? "halley.txt" : cataloguePath(c.file);
        ASSERT_EQ(velorbis({"comet", "--catalogue", path, "--select", c.select, "--start", c.start, "--table", "c.csv",
                            "-q"})
                      .status,
                  0);
        const std::vector<std::string> table = linesOf(readFile("c.csv"));
        ASSERT_EQ(table.size(), 2u);
        const std::vector<std::string> row = fieldsOf(table[1]);
        EXPECT_EQ(row[2], c.epoch);
        if (*c.warning == '\0') {
            EXPECT_EQ(row[10], "");
        } else {
            EXPECT_NE(row[10].find(c.warning), std::string::npos) << table[1];
        }
    }
}

struct CatalogueRefusal {
    const char* label;
    std::vector<std::string> arguments;
    int status;
    const char* inStderr;
};

void PrintTo(const CatalogueRefusal& c, std::ostream* out) { *out << c.label; }

class CatalogueRefusals : public CliTest, public ::testing::WithParamInterface<CatalogueRefusal> {};

TEST_P(CatalogueRefusals, LeaveTheFolderAsItWas) {
    const CatalogueRefusal& c = GetParam();
    writeFile("Asteroid.str", "old data");
    writeFile("t.csv", "old table");
    std::filesystem::create_directory("folder");
    const std::vector<std::string> before = entries();
    std::vector<std::string> arguments;
    for (const std::string& a : c.arguments) arguments.push_back(a == "SAMPLE" ? cataloguePath(MPCORB_SAMPLE) : a);
    const CliResult result = velorbis(arguments);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find(c.inStderr), std::string::npos) << result.err;
    EXPECT_EQ(entries(), before);
    EXPECT_TRUE(folderEntries("folder").empty());
    EXPECT_EQ(readFile("Asteroid.str"), "old data");
    EXPECT_EQ(readFile("t.csv"), "old table");
}

INSTANTIATE_TEST_SUITE_P(
    , CatalogueRefusals,
    ::testing::Values(
        CatalogueRefusal{"SelectWithoutCatalogue", {"minor", "--select", "433"}, 2,
                         "velorbis minor: --select needs --catalogue FILE"},
        CatalogueRefusal{"ElementOptionWithCatalogue", {"minor", "--catalogue", "SAMPLE", "--H", "5"}, 2,
                         "--H cannot be given with --catalogue"},
        CatalogueRefusal{"MpcWithCatalogue", {"comet", "--mpc", HALLEY, "--catalogue", "SAMPLE"}, 2,
                         "--mpc cannot be given with --catalogue"},
        CatalogueRefusal{"OutputAndSplit", {"minor", "--catalogue", "SAMPLE", "--split", "folder", "-o", "x.str"}, 2,
                         "-o and --split exclude each other"},
        CatalogueRefusal{"BrighterNotANumber", {"minor", "--catalogue", "SAMPLE", "--brighter", "bright"}, 2,
                         "--brighter \"bright\": accepted: a magnitude"},
        CatalogueRefusal{"LimitZero", {"minor", "--catalogue", "SAMPLE", "--limit", "0"}, 2,
                         "--limit \"0\": accepted: a whole number"},
        CatalogueRefusal{"EmptyId", {"minor", "--catalogue", "SAMPLE", "--select", "433,,4"}, 2,
                         "--select \"433,,4\": an empty ID"},
        CatalogueRefusal{"NothingBrightEnough", {"minor", "--catalogue", "SAMPLE", "--brighter", "0"}, 2,
                         "nothing to calculate: of the 11 minor planets of"},
        CatalogueRefusal{"MissingCatalogue", {"minor", "--catalogue", "nowhere.dat"}, 1,
                         "nowhere.dat: cannot open it: No such file or directory; nothing was written"},
        CatalogueRefusal{"TableIntoAFolder", {"minor", "--catalogue", "SAMPLE", "--table", "folder"}, 1,
                         "folder could not be written (it is a directory"},
        CatalogueRefusal{"OutputInAMissingFolder", {"minor", "--catalogue", "SAMPLE", "-o", "none/x.str"}, 1,
                         "none/x.str could not be written: No such file or directory; nothing was written"},
        CatalogueRefusal{"SplitIntoAFile", {"minor", "--catalogue", "SAMPLE", "--split", "t.csv"}, 1,
                         "t.csv could not be written (it is a regular file, not a folder); nothing was written"}),
    [](const ::testing::TestParamInfo<CatalogueRefusal>& info) { return info.param.label; });

// What a catalogue holds besides plain orbit lines, and how the run takes it.
// One gzip member holding the text, made in memory.
std::string gzipped(const std::string& text) {
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&stream, static_cast<uLong>(text.size())) + 32, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = static_cast<uInt>(text.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

const std::string CERES_LINE = CERES + "\n";
const std::string PALLAS_LINE = withColumns(withColumns(CERES, 1, "00002"), 167, "(2) Pallas                 ") + "\n";

struct ReadingCase {
    const char* label;
    std::string file;  // the bytes of the catalogue; empty: the MPCORB sample
    std::vector<std::string> options;
    int status;
    std::size_t bodies;     // in the position file
    std::string inStderr;   // "" for nothing to look for
    std::string notInStderr;
};

void PrintTo(const ReadingCase& c, std::ostream* out) { *out << c.label; }

class CatalogueReadings : public CliTest, public ::testing::WithParamInterface<ReadingCase> {};

TEST_P(CatalogueReadings, TakeWhatTheFileHolds) {
    const ReadingCase& c = GetParam();
    std::string path = cataloguePath(MPCORB_SAMPLE);
    if (!c.file.empty()) writeFile(path = "catalogue.dat", c.file);
    std::vector<std::string> arguments{"minor", "--catalogue", path, "-q"};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    const CliResult result = velorbis(arguments);
    EXPECT_EQ(result.status, c.status) << result.err;
    if (!c.inStderr.empty()) {
        EXPECT_NE(result.err.find(c.inStderr), std::string::npos) << result.err;
    }
    if (!c.notInStderr.empty()) {
        EXPECT_EQ(result.err.find(c.notInStderr), std::string::npos) << result.err;
    }
    if (c.bodies > 0) {
        EXPECT_EQ(readFile("Asteroid.str").size(), strFileSize(static_cast<int>(60 * c.bodies)));
    } else {
        EXPECT_FALSE(std::filesystem::exists("Asteroid.str"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    , CatalogueReadings,
    ::testing::Values(
        ReadingCase{"AnIdGivenTwice", "", {"--select", "433,433"}, 0, 1, "", "no body"},
        ReadingCase{"NumberAndNameOfOneBody", "", {"--select", "433", "--select", "Eros"}, 0, 1, "", "no body"},
        ReadingCase{"ByteOrderMark", "\xEF\xBB\xBF" + CERES_LINE + PALLAS_LINE, {"--strict"}, 0, 2, "", "line 1"},
        ReadingCase{"TwoGzipMembers", gzipped(CERES_LINE) + gzipped(PALLAS_LINE), {"--strict"}, 0, 2, "", ""},
        ReadingCase{"BytesAfterTheCompressedData", gzipped(CERES_LINE) + "garbage\n", {}, 0, 1,
                    "catalogue.dat: 8 bytes after the end of the compressed data are no gzip member and were not read",
                    ""},
        ReadingCase{"BytesAfterTheCompressedDataUnderStrict", gzipped(CERES_LINE) + "garbage\n", {"--strict"}, 2, 0,
                    "catalogue.dat: 8 bytes after the end of the compressed data are no gzip member and were not "
                    "read; refused with --strict, nothing was written",
                    ""},
        // A trans-Neptunian orbit is computed, strict or not.
        ReadingCase{"BeyondTheForms100Au", CERES_LINE + withColumns(PALLAS_LINE, 93, " 152.3456789"), {"--strict"},
                    0, 2, "", "could not be read"},
        // An orbit no run computes is skipped and counted, not unreadable.
        ReadingCase{"OpenOrbitIsSkipped", CERES_LINE + withColumns(PALLAS_LINE, 71, "1.0200000"), {"--strict"}, 0, 1,
                    "1 body was skipped, a value of its being outside what a run takes: line 2: columns 71-79 "
                    "(eccentricity e) hold 1.0200000",
                    "could not be read"},
        ReadingCase{"EpochOfADayTheMonthLacks", withColumns(CERES_LINE, 21, "K252V"), {}, 2, 0,
                    "line 1: columns 21-25 (epoch) hold \"K252V\", 2025 February 31, a day that February 2025 does "
                    "not have",
                    ""}),
    [](const ::testing::TestParamInfo<ReadingCase>& info) { return info.param.label; });

}  // namespace
