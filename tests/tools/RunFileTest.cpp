// The tools on files written by the program's own runs: the default planet
// run and a comet run, made through the runs' API into a fresh folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "SvgTree.h"
#include "TextChecks.h"
#include "system/DeviceError.h"
#include "forms/FieldBuffers.h"
#include "jobs/JobSettings.h"
#include "runs/ListingSink.h"
#include "runs/MinorBodyRun.h"
#include "runs/PlanetRun.h"
#include "runs/RunFolder.h"
#include "tools/strchart/StarChart.h"
#include "tools/strdump/DumpFormat.h"
#include "tools/strread/StrFileReader.h"

using namespace strtools;

namespace {

// Two accounts of one run, the file it wrote and the listing it printed, kept together so that the
// tools' reading of the first can be held against the second.
struct RunFile {
    std::vector<std::uint8_t> bytes;
    std::string listing;  // what the run listed, UTF-8
};

// The job settings are shared by the whole program and not held in the fixture, so SetUp resets
// them before each test and a test may change them freely. Files are opened by bare name, which
// relies on the working directory being the one the run wrote to.
class RunFileTest : public RunFolder {
protected:
    void SetUp() override {
        RunFolder::SetUp();
        // A fatal failure in the base SetUp returns only from that function. Without this check
        // the set-up would go on without its folder.
        if (HasFatalFailure()) return;
        ASSERT_TRUE(allocFieldBuffers());
        resetJobSettings(2026, 1, 1);  // the settings a user finds on 1 January 2026
    }
    void TearDown() override { RunFolder::TearDown(); }

    const TheoryFiles theory{VELORBIS_SOURCE_DIR "/data/"};

    // A file that cannot be opened gives an empty vector and no failure here.
    static std::vector<std::uint8_t> readBytes(const std::string& name) {
        std::ifstream in(name, std::ios::binary);
        return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
    }

    RunFile defaultPlanetRun() {
        std::ostringstream listing;
        PlainTextListing sink(listing);
        const RunResult result = runPlanets(planetJob, theory, sink);
        EXPECT_EQ(result.outcome, RunOutcome::Completed) << describeTheoryProblem(result.theory);
        // The name is checked because the next line reads the file by that literal. If the
        // settings gave another name, this shows why the bytes are missing.
        EXPECT_STREQ(planetJob.fileName, "plan2026.str");
        return {readBytes("plan2026.str"), listing.str()};
    }

    // The orbit is a closed one: 0.586 / (1 - 0.967) gives a semi-major axis of about 17.8 au and
    // so a period of about 75 years.
    RunFile cometRun() {
        // A Halley-like comet through its 2026 perihelion.
        std::snprintf(cometJob.name, sizeof cometJob.name, "%s", "Halley-like");
        cometJob.perihelionDate = CalendarDate{2026, 3, 10.0};
        cometJob.eccentricity = 0.967;
        cometJob.perihelionDistance = 0.586;
        cometJob.magnitudeG = 5.5f;
        cometJob.magnitudeK = 10.0f;
        minorBodyShared.inclination = 162.3;
        minorBodyShared.node = 58.4;
        minorBodyShared.perihelionArg = 111.3;
        // The run starts on 1 January, before the perihelion of 10 March, so the positions lie on
        // both sides of it.
        minorBodyShared.startMonth = 1;
        minorBodyShared.startYear = 2026;
        std::ostringstream listing;
        PlainTextListing sink(listing);
        const RunResult result = runComet(cometJob, minorBodyShared, theory, sink);
        EXPECT_EQ(result.outcome, RunOutcome::Completed) << describeTheoryProblem(result.theory);
        // The name is taken from the job after the run, so no default file name is assumed here.
        return {readBytes(cometJob.fileName), listing.str()};
    }
};

// The failure is not fatal, as a function returning a value cannot use ASSERT. Callers check the
// record count before they index.
StrContents parsed(const RunFile& file) {
    StrContents contents;
    StrFault fault;
    EXPECT_TRUE(parseStrFile(file.bytes, contents, fault)) << describeFault(fault);
    return contents;
}

// The right ascension and declination of every row the run listed, in order.
std::vector<std::pair<std::string, std::string>> listedAngles(const std::string& listing) {
    // Hours are two digits, or a blank and one digit, followed by six blanks and the declination
    // with its sign and padding. In "18h45m09.06s      -23..." the first group ends at the "s" and
    // the second starts at the "-". Padding is kept because the CSV is compared character for
    // character.
    static const std::regex ROW(R"((\d\dh\d\dm\d\d\.\d\ds|\s\dh\d\dm\d\d\.\d\ds)\s{6}([ +-][ +\-\d]\d\S+))");
    std::vector<std::pair<std::string, std::string>> rows;
    std::istringstream in(listing);
    for (std::string line; std::getline(in, line);) {
        std::smatch m;
        // Headings and blank lines do not match and are passed over. A row whose layout changed
        // would vanish in the same way, which is why callers compare the number of rows with the
        // number of records.
        if (std::regex_search(line, m, ROW)) rows.emplace_back(m[1].str(), m[2].str());
    }
    return rows;
}

// A listing's text without the blanks that align its columns, as CSV holds it.
std::string unpadded(const std::string& text) {
    const std::size_t first = text.find_first_not_of(' ');
    return first == std::string::npos ? "" : text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Every body has one track with a tick per record, the ticks numbered by record in file order.
void expectOnePathPerBody(const StrContents& contents, const std::string& svgText,
                          const std::vector<std::pair<std::string, std::size_t>>& bodies) {
    // The bodies must be given in file order, each name once, since groups are found by name but
    // record numbers are counted on from body to body.
    const auto doc = svgtree::parse(svgText);
    ASSERT_EQ(doc.error, "");
    const auto groups = doc.root->all("g", "body");
    ASSERT_EQ(groups.size(), bodies.size());
    // Records before the current body. After the Sun's 36, Mercury's 48 ticks must be numbered 37
    // to 84.
    std::size_t first = 0;
    for (const auto& [name, count] : bodies) {
        SCOPED_TRACE(name);
        const auto group = std::find_if(groups.begin(), groups.end(),
                                        [&](const auto* g) { return g->attribute("data-name") == name; });
        ASSERT_NE(group, groups.end());
        ASSERT_EQ((*group)->all("path", "track").size(), 1u);
        const auto ticks = (*group)->all("line", "tick");
        ASSERT_EQ(ticks.size(), count);
        for (std::size_t i = 0; i < count; ++i) EXPECT_EQ(ticks[i]->attribute("data-record"), std::to_string(first + i + 1));
        first += count;
    }
    // The counts given must use up the file, so a record that belongs to no listed body is
    // noticed.
    EXPECT_EQ(first, contents.records.size());
}

// The null pointer stands for no sky data, so these charts test the tracks alone and need no star
// files.
std::string chartOf(const StrContents& contents, const char* title) {
    ChartRequest request;
    request.title = title;
    return renderStarChart(contents, request, nullptr).svg;
}

}  // namespace

TEST_F(RunFileTest, DefaultPlanetRunDumpsAsTheRunListedIt) {
    const RunFile file = defaultPlanetRun();
    const StrContents contents = parsed(file);
    ASSERT_EQ(contents.records.size(), static_cast<std::size_t>(planetRunRecordCount(planetJob.schedules)));
    EXPECT_EQ(contents.description[0], "Planet, Moon and Sun positions ");

    // The dump shows each record's angles exactly as the run's listing showed them, unpadded.
    const auto listed = listedAngles(file.listing);
    ASSERT_EQ(listed.size(), contents.records.size());
    const auto csv = textchecks::parseCsv(formatCsv(contents));
    ASSERT_EQ(csv.size(), contents.records.size() + 1);
    for (std::size_t i = 0; i < contents.records.size(); ++i) {
        SCOPED_TRACE(csv[i + 1][0]);
        EXPECT_EQ(csv[i + 1][7], unpadded(listed[i].first));
        EXPECT_EQ(csv[i + 1][8], unpadded(listed[i].second));
    }
    EXPECT_EQ(csv[1][0], "Sun   1 Jan 2026");
    EXPECT_EQ(csv[1][5], "0");  // the Sun's magnitude
    EXPECT_EQ(csv.back()[0], "Moon  28 Dec 2026");
    EXPECT_EQ(csv.back()[5], "");  // the Moon has a phase instead
    const double phase = std::stod(csv.back()[6]);
    EXPECT_GE(phase, 0.0);
    EXPECT_LE(phase, 1.0);

    EXPECT_EQ(textchecks::JsonValidator(formatJson(contents)).error(), "");
}

TEST_F(RunFileTest, DefaultPlanetRunChartsOnePathPerBody) {
    const StrContents contents = parsed(defaultPlanetRun());
    // A position off the sky must be ruled out before drawing. The counts below add up to 408,
    // with the Moon's 120 records last, at 289 to 408.
    ASSERT_EQ(unchartableRecord(contents), "");
    // Default schedules: the 1st, 11th and 21st for most, four days for Mercury, two for the outer planets,
    // every third day for the Moon.
    expectOnePathPerBody(contents, chartOf(contents, "plan2026.str"),
                         {{"Sun", 36}, {"Mercury", 48}, {"Venus", 36}, {"Mars", 36}, {"Jupiter", 36},
                          {"Saturn", 24}, {"Uranus", 24}, {"Neptune", 24}, {"Pluto", 24}, {"Moon", 120}});
}

TEST_F(RunFileTest, CometRunDumpsAndChartsItsSixtyPositions) {
    const RunFile file = cometRun();
    const StrContents contents = parsed(file);
    ASSERT_EQ(contents.records.size(), 60u);
    EXPECT_EQ(file.bytes.size(), 4542u);
    EXPECT_EQ(contents.description[0], "Comet positions,               ");

    const auto listed = listedAngles(file.listing);
    ASSERT_EQ(listed.size(), 60u);
    const auto csv = textchecks::parseCsv(formatCsv(contents));
    ASSERT_EQ(csv.size(), 61u);
    for (std::size_t i = 0; i < 60; ++i) {
        SCOPED_TRACE(csv[i + 1][0]);
        EXPECT_EQ(csv[i + 1][1], "Halley-like");
        EXPECT_EQ(csv[i + 1][3], "50");
        EXPECT_FALSE(csv[i + 1][5].empty());  // a magnitude, not a phase
        EXPECT_EQ(csv[i + 1][7], unpadded(listed[i].first));
        EXPECT_EQ(csv[i + 1][8], unpadded(listed[i].second));
    }
    EXPECT_EQ(csv[1][2], "1 Jan 2026");
    EXPECT_EQ(csv[60][2], "28 Jun 2026");

    ASSERT_EQ(unchartableRecord(contents), "");
    expectOnePathPerBody(contents, chartOf(contents, "Comet.str"), {{"Halley-like", 60}});
}
