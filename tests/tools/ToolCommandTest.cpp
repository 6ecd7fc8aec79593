// The two programs as a user runs them: exit status, messages, and the files
// they leave alone.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "StrFixture.h"
#include "SvgTree.h"
#include "ToolRun.h"

namespace {

using namespace toolrun;

TEST_F(ToolCommand, StrdumpPrintsASoundFileInEachStyle) {
    const struct {
        const char* option;
        const char* start;
    } styles[] = {{"", "comet.str: 60 records\n"}, {"--csv ", "label,name,date,"}, {"--json ", "{\n  \"description\""}};
    for (const auto& style : styles) {
        SCOPED_TRACE(style.option);
        const Outcome r = run("cd '" + dir_.string() + "' && '" + STRDUMP + "' " + style.option + "comet.str");
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.out.rfind(style.start, 0), 0u) << r.out.substr(0, 200);
        EXPECT_NE(r.out.find("Halley  1 Jan 2026"), std::string::npos);
    }
}

TEST_F(ToolCommand, StrdumpReportsADamagedFileInOneLineWithStatus1) {
    auto bytes = sound_;
    strfixture::putInt16(bytes, 194 + 72 + 52, 0);  // flag of the second record
    writeFile(path("bad.str"), bytes);
    Outcome r = run("'" + STRDUMP + "' '" + path("bad.str") + "'");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "strdump: " + path("bad.str") + ": offset 318: expected record 2 of 60: flag int16 1 (byte 0x01), found 0x00\n");

    bytes = sound_;
    bytes.resize(1000);
    writeFile(path("cut.str"), bytes);
    r = run("'" + STRDUMP + "' --json '" + path("cut.str") + "'");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(": offset 1000: expected record 12 of 60, 72 bytes from offset 986, found end of file (the "
                         "record count 60 at offset 192 needs a file of 4542 bytes; this one has 1000)\n"),
              std::string::npos)
        << r.err;
}

TEST_F(ToolCommand, BothToolsRejectWrongUse) {
    const struct {
        std::string command;
        int status;
        const char* message;
    } cases[] = {
        {STRDUMP, 2, "usage: strdump"},
        {STRDUMP + " --xml comet.str", 2, "usage: strdump"},
        {STRDUMP + " one.str two.str", 2, "usage: strdump"},
        {STRDUMP + " missing.str", 1, "strdump: missing.str: No such file or directory"},
        {STRCHART + " comet.str", 2, "strchart: one or more position files and -o CHART are needed\nusage: strchart"},
        {STRCHART + " -o chart.svg", 2, "strchart: one or more position files and -o CHART are needed\nusage: strchart"},
        {STRCHART + " missing.str -o chart.svg", 1, "strchart: missing.str: No such file or directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        const Outcome r = run("cd '" + dir_.string() + "' && " + c.command);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.err.rfind(c.message, 0), 0u) << r.err;
    }
    EXPECT_FALSE(std::filesystem::exists(path("chart.svg")));
}

TEST_F(ToolCommand, StrchartWritesTheChartAndLeavesTheInputAlone) {
    const auto before = std::filesystem::last_write_time(path("comet.str"));
    const Outcome r = run("cd '" + dir_.string() + "' && '" + STRCHART + "' comet.str -o chart.svg");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    const auto doc = svgtree::parse(slurp(path("chart.svg")));
    EXPECT_EQ(doc.error, "");
    ASSERT_EQ(doc.root->all("path", "track").size(), 1u);
    EXPECT_EQ(svgtree::vertices(doc.root->all("path", "track")[0]->attribute("d")).size(), 60u);
    EXPECT_EQ(slurp(path("comet.str")), std::string(sound_.begin(), sound_.end()));
    EXPECT_EQ(std::filesystem::last_write_time(path("comet.str")), before);
}

TEST_F(ToolCommand, StrchartRefusesToOverwriteItsInput) {
    // A position file that happens to be named like a chart.
    std::filesystem::create_directories(dir_ / "sub");
    writeFile(path("comet.svg"), sound_);
    for (const std::string& output : std::vector<std::string>{"comet.svg", "./sub/../comet.svg", path("comet.svg")}) {
        SCOPED_TRACE(output);
        const Outcome r = run("cd '" + dir_.string() + "' && '" + STRCHART + "' comet.svg -o '" + output + "'");
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find("strchart: " + output + " is the same file as the input comet.svg; nothing was written"),
                  std::string::npos)
            << r.err;
        EXPECT_EQ(slurp(path("comet.svg")), std::string(sound_.begin(), sound_.end()));
    }
}

TEST_F(ToolCommand, StrchartWritesNothingForAFileItCannotChart) {
    auto damaged = sound_;
    damaged[0] = 'X';
    writeFile(path("bad.str"), damaged);
    writeFile(path("empty.str"), strfixture::strFile({}));
    auto track = strfixture::cometTrack("Halley", 5, 3.0, 0.05, -10.0, 0.5);
    track[2].decDegrees = std::nan("");
    writeFile(path("nan.str"), strfixture::strFile(track));
    const struct {
        const char* file;
        const char* message;
    } cases[] = {{"bad.str", "offset 0: expected magic"},
                 {"empty.str", "the file holds no positions to chart"},
                 {"nan.str", "nan.str: record 3 at offset 338: declination is not between -90 and +90 degrees"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const Outcome r = run("cd '" + dir_.string() + "' && '" + STRCHART + "' " + c.file + " -o chart.svg");
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_FALSE(std::filesystem::exists(path("chart.svg")));
    }
}

}  // namespace
