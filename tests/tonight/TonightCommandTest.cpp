// velorbis tonight from the command line: what it refuses (one line, the
// README's status, nothing written), a night without darkness, the list's
// criteria, its outputs, and the plot whose curves pass through the listed
// best moments.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <filesystem>

#include "astro/Calendar.h"
#include "cli/CliSupport.h"
#include "tonight/TonightSupport.h"
#include "tools/SvgTree.h"
#include "tools/TextChecks.h"

namespace {

const std::string BERLIN_SITE = "52.52,13.405,34";

class TonightCommand : public CliTest {
protected:
    void TearDown() override {
        // A zone the command selected must not reach the next test.
        unsetenv("TZ");
        tzset();
        CliTest::TearDown();
    }
    static std::vector<std::string> berlin(const std::string& date, std::vector<std::string> more = {}) {
        std::vector<std::string> arguments{"tonight", "--site", BERLIN_SITE, "--date", date};
        arguments.insert(arguments.end(), more.begin(), more.end());
        return arguments;
    }
};

std::size_t lineCount(const std::string& text) { return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')); }

struct Refusal {
    const char* name;
    std::vector<std::string> arguments;
    int status;
    std::vector<const char*> mentions;
};

TEST_F(TonightCommand, EveryBadRequestIsRefusedWithOneLineAndNothingWritten) {
    writeFile("damaged.dat.gz", std::string("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03", 10) + std::string(200, 'x'));
    writeFile("plain.txt", "a file\n");
    std::filesystem::create_directory("folder.svg");
    const std::string sample = sampleCatalogue("MPCORB-sample.DAT");
    const Refusal cases[] = {
        {"NoSite", {"tonight", "--date", "2024-10-14"}, 2, {"--site is needed"}},
        {"LatitudeBeyond90", {"tonight", "--site", "91,13"}, 2, {"--site \"91,13\"", "beyond ±90°"}},
        {"UnknownSite", {"tonight", "--site", "atlantis"}, 2, {"--site \"atlantis\"", "no site of that name"}},
        {"NoSuchDay", berlin("2023-02-29"), 2, {"--date \"2023-02-29\"", "YYYY-MM-DD"}},
        {"DateWithATime", berlin("2024-10-14T20:00"), 2, {"--date", "YYYY-MM-DD"}},
        {"TheCalendarsLastNight", berlin("9999-12-31"), 2, {"--date \"9999-12-31\"", "up to 9999-12-30"}},
        {"UnknownZone", berlin("2024-10-14", {"--tz", "Mars/Olympus"}), 2, {"--tz \"Mars/Olympus\"", "no such zone"}},
        {"AltitudeBeyond90", berlin("2024-10-14", {"--min-altitude", "95"}), 2, {"--min-altitude \"95\"", "0 to 90"}},
        {"NegativeMoonDistance", berlin("2024-10-14", {"--moon-distance", "-3"}), 2, {"--moon-distance", "0 to 180"}},
        {"ElongationBeyond180", berlin("2024-10-14", {"--min-elongation", "181"}), 2, {"--min-elongation", "0 to 180"}},
        {"BrighterNotAMagnitude", berlin("2024-10-14", {"--brighter", "bright"}), 2, {"--brighter \"bright\"", "magnitude"}},
        {"NoBody", berlin("2024-10-14", {"--limit", "0"}), 2, {"--limit \"0\""}},
        {"UnknownSort", berlin("2024-10-14", {"--sort", "name"}), 2, {"--sort \"name\"", "time", "magnitude", "altitude"}},
        {"PlotOfAnotherFormat", berlin("2024-10-14", {"--plot", "night.jpg"}), 2, {"--plot \"night.jpg\"", ".svg or .png"}},
        {"StrictWithoutCatalogue", berlin("2024-10-14", {"--strict"}), 2, {"--strict needs --catalogue"}},
        {"UnknownOption", berlin("2024-10-14", {"--step", "1h"}), 2, {"unknown option \"--step\"", "accepted"}},
        {"StrictMeetsAnUnreadableLine", berlin("2024-10-14", {"--catalogue", sample, "--strict"}), 2,
         {"line 17", "refused with --strict", "nothing was written"}},
        {"MissingCatalogue", berlin("2024-10-14", {"--catalogue", "MPCORB.DAT"}), 1, {"MPCORB.DAT", "nothing was written"}},
        {"DamagedGzip", berlin("2024-10-14", {"--catalogue", "damaged.dat.gz"}), 1,
         {"damaged.dat.gz", "nothing was written"}},
        {"PlotOverAFolder", berlin("2024-10-14", {"--plot", "folder.svg"}), 1, {"--plot \"folder.svg\"", "directory"}},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::string> before = entries();
        const CliResult result = velorbis(c.arguments);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(lineCount(result.err), 1u) << result.err;
        for (const char* mention : c.mentions) EXPECT_NE(result.err.find(mention), std::string::npos) << result.err;
        EXPECT_EQ(entries(), before);
    }
}

TEST_F(TonightCommand, APolarSummerNightSaysItHasNoDarkWindow) {
    const std::vector<std::string> longyearbyen{"tonight", "--site", "78.22,15.65,10", "--date", "2024-06-21",
                                                "--plot", "night.svg"};
    const CliResult text = velorbis(longyearbyen);
    EXPECT_EQ(text.status, 0);
    EXPECT_EQ(text.out.rfind("No dark window at 78.220000,15.650000,10 on the night of 2024-06-21", 0), 0u) << text.out;
    EXPECT_NE(text.out.find("the Sun stays above -12° all night"), std::string::npos);
    EXPECT_NE(text.err.find("no night to plot"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists("night.svg"));

    std::vector<std::string> json = longyearbyen;
    json.push_back("--json");
    const CliResult structured = velorbis(json);
    EXPECT_EQ(structured.status, 0);
    EXPECT_EQ(textchecks::JsonValidator(structured.out).error(), "");
    EXPECT_NE(structured.out.find("\"darkness\": \"none\""), std::string::npos);
    EXPECT_NE(structured.out.find("\"bodies\": []"), std::string::npos);
}

// The rows of a CSV list by designation.
std::map<std::string, std::vector<std::string>> rowsOf(const std::string& csv) {
    const auto rows = textchecks::parseCsv(csv);
    std::map<std::string, std::vector<std::string>> byName;
    for (std::size_t i = 1; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].size(), rows[0].size());
        byName[rows[i][0]] = rows[i];
    }
    return byName;
}

TEST_F(TonightCommand, TheCriteriaDecideWhatIsListed) {
    // 2024 October 14 at Berlin: the Moon passes 1.3° from Saturn, 13° from
    // Neptune; (2) Pallas of the sample, magnitude 10.3, stands 56° from the Sun.
    const std::string sample = sampleCatalogue("MPCORB-sample.DAT");
    const auto listed = [&](std::vector<std::string> more) {
        more.push_back("--csv");
        const CliResult result = velorbis(berlin("2024-10-14", more));
        EXPECT_EQ(result.status, 0) << result.err;
        std::set<std::string> names;
        for (const auto& [name, row] : rowsOf(result.out)) names.insert(name);
        return names;
    };
    const std::set<std::string> planets = listed({});
    EXPECT_EQ(planets, (std::set<std::string>{"Saturn", "Neptune", "Uranus", "Jupiter", "Mars"}));
    const std::set<std::string> awayFromTheMoon = listed({"--moon-distance", "5"});
    EXPECT_EQ(awayFromTheMoon.count("Saturn"), 0u);
    EXPECT_EQ(awayFromTheMoon.count("Neptune"), 1u);
    EXPECT_EQ(listed({"--moon-distance", "15"}).count("Neptune"), 0u);

    EXPECT_EQ(listed({"--catalogue", sample}), std::set<std::string>{"(2)"});
    EXPECT_EQ(listed({"--catalogue", sample, "--brighter", "10.2"}), std::set<std::string>{});
    EXPECT_EQ(listed({"--catalogue", sample, "--min-elongation", "55"}), std::set<std::string>{"(2)"});
    EXPECT_EQ(listed({"--catalogue", sample, "--min-elongation", "57"}), std::set<std::string>{});
    // The planets at any magnitude: Pluto, 14th, at 14° at dusk.
    EXPECT_EQ(listed({"--catalogue", sample, "--planets", "--brighter", "5", "--min-altitude", "10"}).count("Pluto"), 1u);
    EXPECT_EQ(listed({"--catalogue", sample, "--min-altitude", "28"}), std::set<std::string>{});
}

TEST_F(TonightCommand, TheListIsTheSameFromTheGzipFileAndInEachFormat) {
    const std::vector<std::string> options{"--min-altitude", "0", "--brighter", "25", "--planets", "--tz", "Europe/Berlin"};
    std::vector<std::string> plain = berlin("2025-03-20", options), packed = plain;
    for (const char* file : {"MPCORB-sample.DAT", "CometEls-sample.txt"}) {
        plain.insert(plain.end(), {"--catalogue", sampleCatalogue(file)});
        packed.insert(packed.end(), {"--catalogue", sampleCatalogue(std::string(file) + ".gz")});
    }
    plain.push_back("--csv");
    packed.push_back("--csv");
    const CliResult a = velorbis(plain), b = velorbis(packed);
    ASSERT_EQ(a.status, 0) << a.err;
    EXPECT_EQ(a.out, b.out);
    const auto rows = rowsOf(a.out);
    EXPECT_GT(rows.size(), 12u);
    EXPECT_EQ(rows.at("(4)")[4], "2025-03-21 03:27");  // best_time_local, CET
    // 29P's elements are dated 2026: its row says so.
    EXPECT_NE(rows.at("29P")[23].find("epoch 575 days after tonight"), std::string::npos);

    plain.back() = "--json";
    const CliResult json = velorbis(plain);
    EXPECT_EQ(textchecks::JsonValidator(json.out).error(), "");
    plain.pop_back();
    const CliResult text = velorbis(plain);
    EXPECT_NE(text.out.find("times in Europe/Berlin"), std::string::npos);
    EXPECT_NE(text.out.find("\n! Old elements:\n"), std::string::npos);
    EXPECT_NE(text.out.find("\n  29P/Schwassmann-Wachmann: the elements' epoch 575 days after tonight"), std::string::npos);
    plain.push_back("-q");
    const CliResult quiet = velorbis(plain);
    EXPECT_EQ(quiet.status, 0);
    EXPECT_EQ(quiet.out, "");
}

TEST_F(TonightCommand, ThePlotsCurvesPassThroughTheListedBestMoments) {
    const CliResult result = velorbis(berlin("2025-03-20", {"--catalogue", sampleCatalogue("MPCORB-sample.DAT"),
                                                            "--catalogue", sampleCatalogue("CometEls-sample.txt"),
                                                            "--planets", "--brighter", "25", "--min-altitude", "10",
                                                            "--csv", "--plot", "night.svg"}));
    ASSERT_EQ(result.status, 0) << result.err;
    const auto rows = rowsOf(result.out);
    const svgtree::Document svg = svgtree::parse(readFile("night.svg"));
    ASSERT_EQ(svg.error, "");
    const std::vector<const svgtree::Node*> frames = svg.root->all("rect", "frame");
    ASSERT_EQ(frames.size(), 1u);
    const svgtree::Node& frame = *frames[0];
    const double firstUt = std::stod(frame.attribute("data-first-ut")), lastUt = std::stod(frame.attribute("data-last-ut"));
    const double left = std::stod(frame.attribute("x")), top = std::stod(frame.attribute("y"));
    const double width = std::stod(frame.attribute("width")), height = std::stod(frame.attribute("height"));
    const std::vector<const svgtree::Node*> curves = svg.root->all("path", "body");
    ASSERT_EQ(curves.size(), std::min<std::size_t>(rows.size(), 12));
    for (const svgtree::Node* curve : curves) {
        const std::string name = curve->attribute("data-name");
        SCOPED_TRACE(name);
        const auto row = std::find_if(rows.begin(), rows.end(), [&](const auto& r) { return r.second[1] == name; });
        ASSERT_NE(row, rows.end());
        int y = 0, mo = 0, d = 0, h = 0, mi = 0;
        std::sscanf(row->second[4].c_str(), "%d-%d-%d %d:%d", &y, &mo, &d, &h, &mi);
        const double ut = julianDay({static_cast<std::int16_t>(y), static_cast<std::int16_t>(mo), d + (h + mi / 60.0) / 24});
        const double altitude = std::stod(row->second[6]);
        const double x = left + (ut - firstUt) / (lastUt - firstUt) * width;
        const double yPlot = top + height - altitude / 90 * height;
        // The CSV gives the minute, so the point is within half a minute's width.
        const double halfMinute = width / ((lastUt - firstUt) * 1440) / 2 + 0.01;
        bool through = false;
        for (const svgtree::Vertex& v : svgtree::vertices(curve->attribute("d")))
            through = through || (std::fabs(v.x - x) <= halfMinute && std::fabs(v.y - yPlot) < 0.05);
        EXPECT_TRUE(through) << "no vertex near " << x << " " << yPlot;
    }
    EXPECT_EQ(svg.root->all("path", "moon").size(), 1u);
    EXPECT_EQ(svg.root->all("line", "min-altitude").size(), 1u);
    EXPECT_FALSE(svg.root->all("rect", "astronomical twilight").empty());
    EXPECT_FALSE(svg.root->all("rect", "night").empty());

    const CliResult png = velorbis(berlin("2025-03-20", {"-q", "--plot", "night.PNG"}));
    ASSERT_EQ(png.status, 0) << png.err;
    const std::string bytes = readFile("night.PNG");
    ASSERT_GT(bytes.size(), 24u);
    EXPECT_EQ(bytes.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
}

}  // namespace

namespace {

std::vector<std::string> folderNames(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

const std::vector<std::string> COMETS_OF_MARCH = {"--catalogue", sampleCatalogue("CometEls-sample.txt"), "--planets",
                                                  "--tz", "Europe/Berlin"};

TEST_F(TonightCommand, TheChartsFolderHoldsAChartOfEachBodyAndThePageThatShowsThem) {
    std::filesystem::create_directory("night");
    writeFile("night/notes.txt", "the observer's own\n");
    std::vector<std::string> arguments = berlin("2024-03-10", COMETS_OF_MARCH);
    arguments.insert(arguments.end(), {"--csv", "--charts", "night"});
    const CliResult result = velorbis(arguments);
    ASSERT_EQ(result.status, 0) << result.err;
    const auto rows = rowsOf(result.out);
    ASSERT_EQ(rows.size(), 4u);  // Jupiter, Uranus, 12P and C/2023 A3
    EXPECT_EQ(folderNames("night"), (std::vector<std::string>{"12P.svg", "C_2023_A3.svg", "Jupiter.svg", "Uranus.svg",
                                                               "index.html", "night.svg", "notes.txt"}));
    EXPECT_EQ(readFile("night/notes.txt"), "the observer's own\n");
    const std::string page = readFile("night/index.html");
    const std::pair<const char*, const char*> charts[] = {
        {"12P", "12P.svg"}, {"C/2023 A3", "C_2023_A3.svg"}, {"Jupiter", "Jupiter.svg"}, {"Uranus", "Uranus.svg"}};
    for (const auto& [designation, chart] : charts) {
        SCOPED_TRACE(chart);
        EXPECT_NE(page.find(std::string("<img src=\"") + chart + "\""), std::string::npos);
        const svgtree::Document svg = svgtree::parse(readFile(std::string("night/") + chart));
        ASSERT_EQ(svg.error, "");
        // The body ringed where its row says it stands at its best moment:
        // the chart interpolates between its records, hours or days apart,
        // to a few arcseconds.
        const std::vector<const svgtree::Node*> marks = svg.root->all("g", "on-mark");
        ASSERT_EQ(marks.size(), 1u);
        const std::vector<std::string>& row = rows.at(designation);
        const double dec = std::stod(row[14]);
        EXPECT_NEAR(std::stod(marks[0]->attribute("data-ra")) * std::cos(dec * DEGREE_TO_RAD),
                    std::stod(row[13]) * 15 * std::cos(dec * DEGREE_TO_RAD), 10.0 / 3600);
        EXPECT_NEAR(std::stod(marks[0]->attribute("data-dec")), dec, 10.0 / 3600);
        EXPECT_EQ(marks[0]->attribute("data-date"), row[4].substr(11));
    }
    EXPECT_NE(page.find("<img class=\"plot\" src=\"night.svg\""), std::string::npos);
    EXPECT_NE(page.find("C/2023 A3 (Tsuchinshan-ATLAS)"), std::string::npos);
    EXPECT_EQ(svgtree::parse(readFile("night/night.svg")).error, "");
    // 12P stands 0.7° above the limit at dusk: its chart shows the limit's line at that moment.
    EXPECT_FALSE(svgtree::parse(readFile("night/12P.svg")).root->all("path", "min-altitude").empty());
}

TEST_F(TonightCommand, AFailureLeavesNoPartOfTheChartsFolderAndTheOldFilesAsTheyWere) {
    std::vector<std::string> arguments = berlin("2024-03-10", COMETS_OF_MARCH);
    arguments.insert(arguments.end(), {"-q", "--charts", "night", "--plot", "night.svg"});
    // A new folder: none is left.
    injectFileFault(FileOperation::Write, 3, ENOSPC);
    CliResult result = velorbis(arguments);
    EXPECT_EQ(result.status, 1);
    // The sample's unreadable lines, then the failure.
    EXPECT_EQ(lineCount(result.err), 2u) << result.err;
    EXPECT_NE(result.err.find("could not be written: No space left on device; nothing was written\n"), std::string::npos)
        << result.err;
    EXPECT_EQ(entries(), std::vector<std::string>{});
    clearFileFaults();
    // A folder of an earlier night: its files stay as they were when naming fails.
    std::filesystem::create_directory("night");
    writeFile("night/index.html", "the old page\n");
    writeFile("night.svg", "the old plot\n");
    const std::vector<std::string> before = entries();
    injectFileFault(FileOperation::Name, 1, EIO);
    result = velorbis(arguments);
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("could not be given its name"), std::string::npos) << result.err;
    EXPECT_EQ(entries(), before);
    EXPECT_EQ(folderNames("night"), std::vector<std::string>{"index.html"});
    EXPECT_EQ(readFile("night/index.html"), "the old page\n");
    EXPECT_EQ(readFile("night.svg"), "the old plot\n");
    clearFileFaults();
    // And written in full when nothing fails.
    result = velorbis(arguments);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_NE(readFile("night/index.html"), "the old page\n");
    EXPECT_EQ(folderNames("night").size(), 6u);
}

TEST_F(TonightCommand, ChartsGoWhereNoOtherFileOfTheRunIs) {
    writeFile("a-file", "not a folder\n");
    std::filesystem::create_directory("night");
    std::filesystem::copy_file(sampleCatalogue("CometEls-sample.txt"), "night/Mars.svg");
    const Refusal cases[] = {
        {"ChartsIntoAFile", berlin("2024-03-10", {"--charts", "a-file"}), 1, {"--charts \"a-file\"", "nothing was written"}},
        {"ACatalogueWhereAChartGoes", berlin("2024-03-10", {"--catalogue", "night/Mars.svg", "--charts", "night"}), 2,
         {"the catalogue \"night/Mars.svg\" lies in the charts folder \"night\"", "refused"}},
        {"ThePlotWhereTheFolderPutsItsPlot", berlin("2024-03-10", {"--plot", "night/night.svg", "--charts", "night"}), 2,
         {"the plot \"night/night.svg\" lies in the charts folder \"night\""}},
        {"ThePlotAsTheCatalogue", berlin("2024-03-10", {"--catalogue", "night/Mars.svg", "--plot", "night/Mars.svg"}), 2,
         {"are one file"}},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::string> before = entries();
        const CliResult result = velorbis(c.arguments);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(lineCount(result.err), 1u) << result.err;
        for (const char* mention : c.mentions) EXPECT_NE(result.err.find(mention), std::string::npos) << result.err;
        EXPECT_EQ(entries(), before);
        EXPECT_EQ(folderNames("night"), std::vector<std::string>{"Mars.svg"});
    }
}

}  // namespace
