// strchart never writes over what it reads, keeps a link a link, leaves
// nothing behind when a signal or a file-size limit ends it, and charts on
// when a sky file is not a regular file or is damaged.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>

#include "SvgTree.h"
#include "ToolRun.h"
#include "tools/sky/SkyCatalogue.h"
#include "tools/sky/ZoneStarCatalogue.h"

namespace {

using namespace toolrun;
namespace fs = std::filesystem;

const std::string LSAN = "LSAN_OPTIONS='suppressions=" VELORBIS_SOURCE_DIR "/tests/tools/fontconfig.supp' ";

// A folder of its own with a copy of the sky files (the chart may be tried
// against them) and of Stellarium's star files when they are installed.
class ChartSafety : public ToolCommand {
protected:
    void SetUp() override {
        ToolCommand::SetUp();
        fs::create_directories(dir_ / "data");
        for (const strtools::SkyPartFile& file : strtools::SKY_FILES)
            fs::copy_file(fs::path(VELORBIS_SOURCE_DIR "/data") / file.file, dir_ / "data" / file.file);
        haveStars_ = fs::exists(std::string(strtools::STELLARIUM_STARS_FOLDER) + "stars_0_0v0_8.cat");
        if (haveStars_) {
            fs::create_directories(dir_ / "stars");
            for (const char* file : {"stars_0_0v0_8.cat", "stars_1_0v0_8.cat"})
                fs::copy_file(std::string(strtools::STELLARIUM_STARS_FOLDER) + file, dir_ / "stars" / file);
        }
    }
    // strchart in the test's folder with its own sky and stars.
    Outcome chart(const std::string& arguments) const {
        return run("cd '" + dir_.string() + "' && VELORBIS_DATA='" + path("data") + "' " + LSAN + "'" + STRCHART +
                   "' " + arguments + (haveStars_ ? " --stars stars" : " --stars hipparcos"));
    }
    std::set<std::string> names(const fs::path& folder) const {
        std::set<std::string> out;
        for (const auto& entry : fs::directory_iterator(folder)) out.insert(entry.path().filename().string());
        return out;
    }

    bool haveStars_ = false;
};

}  // namespace

// The chart against every file it reads, by every spelling and link that
// leads there: refused before anything is drawn, with one line naming both,
// status 2, and the file as it was.
TEST_F(ChartSafety, AChartOverAnyFileItReadsIsRefused) {
    writeFile(path("comet.svg"), sound_);  // a position file named like a chart
    fs::create_directories(dir_ / "sub");
    struct Case {
        const char* what;
        std::string input;   // the file the chart would land on, from the test's folder
        std::string target;  // the -o name
        std::string link;    // a link to the input to make first, or none
        bool hard;
    };
    std::vector<Case> cases = {
        {"the position file by its name", "comet.svg", "comet.svg", "", false},
        {"the position file by ./", "comet.svg", "./comet.svg", "", false},
        {"the position file by ..", "comet.svg", "sub/../comet.svg", "", false},
        {"the position file by its full path", "comet.svg", path("comet.svg"), "", false},
        {"the position file through a link", "comet.svg", "link.svg", "link.svg", false},
        {"the position file by a hard link", "comet.svg", "hard.png", "hard.png", true},
        {"a sky file through a link", "data/sky-stars.bin", "stars.svg", "stars.svg", false},
        {"a sky file by a hard link", "data/sky-dsos.bin", "dsos.pdf", "dsos.pdf", true},
        {"a sky file through a link by ..", "data/sky-boundaries.bin", "sub/../lines.svg", "lines.svg", false},
    };
    if (haveStars_) {
        cases.push_back({"a star catalogue file through a link", "stars/stars_0_0v0_8.cat", "cat.png", "cat.png", false});
        cases.push_back({"a star catalogue file by a hard link", "stars/stars_1_0v0_8.cat", "cat.svg", "cat.svg", true});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.link.empty()) {
            if (c.hard)
                fs::create_hard_link(dir_ / c.input, dir_ / c.link);
            else
                fs::create_symlink(fs::absolute(dir_ / c.input), dir_ / c.link);
        }
        const std::string before = slurp(path(c.input));
        const Outcome r = chart("comet.svg -o '" + c.target + "'");
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find("strchart: " + c.target + " is the same file as the input "), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(fs::path(c.input).filename().string() + "; nothing was written"), std::string::npos)
            << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_EQ(slurp(path(c.input)), before);
        if (!c.link.empty()) fs::remove(dir_ / c.link);
    }
}

// Written through a symbolic link, the chart replaces the file the link leads
// to, and the link stays a link.
TEST_F(ChartSafety, AChartWrittenThroughALinkKeepsTheLink) {
    fs::create_directories(dir_ / "charts");
    writeFile(path("charts/real.svg"), {'o', 'l', 'd'});
    fs::create_symlink("charts/real.svg", dir_ / "chart.svg");
    const Outcome r = chart("comet.str -o chart.svg");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(fs::is_symlink(dir_ / "chart.svg"));
    EXPECT_EQ(fs::read_symlink(dir_ / "chart.svg"), "charts/real.svg");
    EXPECT_EQ(svgtree::parse(slurp(path("charts/real.svg"))).error, "");
    EXPECT_EQ(names(dir_ / "charts"), (std::set<std::string>{"real.svg"}));
}

// A file-size limit fails the write, as it does in velorbis (the file layer
// catches the limit's signal), and SIGTERM at any moment of the run ends
// strchart by the signal: the old chart as it was or the new one whole, and
// no temporary left.
TEST_F(ChartSafety, ASignalLeavesTheOldChartAndNothingElse) {
    const std::string strchart = "cd '" + dir_.string() + "' && VELORBIS_DATA='" + path("data") + "' " + LSAN + "'" +
                                 STRCHART + "' comet.str -o chart.png --page A4 --stars hipparcos";
    ASSERT_EQ(run(strchart).status, 0);
    const std::string good = slurp(path("chart.png"));
    ASSERT_GT(good.size(), 16u * 1024);
    const std::set<std::string> before = names(dir_);
    const Outcome limited = run("{ (ulimit -f 16; " + strchart + "); echo \"status $?\"; }");
    EXPECT_NE(limited.err.find("chart.png could not be written: File too large"), std::string::npos) << limited.err;
    EXPECT_NE(limited.out.find("status 1\n"), std::string::npos) << limited.out;
    EXPECT_EQ(slurp(path("chart.png")), good);
    EXPECT_EQ(names(dir_), before);
    for (const int delayMs : {1, 5, 20, 40, 80, 120, 200}) {
        SCOPED_TRACE(delayMs);
        const Outcome killed = run("(" + strchart + " & pid=$!; sleep " + std::to_string(delayMs / 1000.0) +
                                   "; kill -TERM $pid 2>/dev/null; wait $pid; echo \"status $?\")");
        EXPECT_EQ(names(dir_), before) << killed.out;
        const std::string now = slurp(path("chart.png"));
        // Either the chart before or a new one that ends as a whole PNG does.
        EXPECT_TRUE(now == good ||
                    (now.size() > 8 && now.compare(now.size() - 8, 8, std::string("IEND\xAE\x42\x60\x82", 8)) == 0))
            << now.size();
    }
}

// A sky file that is a folder, a FIFO (which would hang a reader that opens
// it for reading) or a link to an endless device is passed over with a
// note, as is a damaged one; the chart is drawn with the rest.
TEST_F(ChartSafety, SkyFilesThatCannotBeReadAreNamedAndPassedOver) {
    fs::remove(dir_ / "data" / "sky-dsos.bin");
    ASSERT_EQ(mkfifo(path("data/sky-dsos.bin").c_str(), 0600), 0);
    fs::remove(dir_ / "data" / "sky-figures.bin");
    fs::create_symlink("/dev/zero", dir_ / "data" / "sky-figures.bin");
    fs::remove(dir_ / "data" / "sky-constellations.bin");
    fs::create_directory(dir_ / "data" / "sky-constellations.bin");
    {
        std::string names = slurp(path("data/sky-starnames.bin"));
        names[names.size() / 2] ^= 0x20;
        writeFile(path("data/sky-starnames.bin"), std::vector<std::uint8_t>(names.begin(), names.end()));
    }
    // And in the working directory a star file that is a folder: the search goes on to VELORBIS_DATA.
    fs::create_directory(dir_ / "sky-stars.bin");
    const Outcome r = chart("comet.str -o chart.svg");
    ASSERT_EQ(r.status, 0) << r.err;
    for (const std::string& note : std::vector<std::string>
         {std::string("strchart: sky-stars.bin is a directory, not a regular file; passed over"),
          "strchart: " + path("data/sky-dsos.bin") + " is a FIFO, not a regular file",
          "strchart: " + path("data/sky-figures.bin") + " is a character device, not a regular file",
          "strchart: " + path("data/sky-constellations.bin") + " is a directory, not a regular file",
          "strchart: " + path("data/sky-starnames.bin") + " damaged: its checksum does not match its contents"})
        EXPECT_NE(r.err.find(note), std::string::npos) << note << "\n" << r.err;
    const auto doc = svgtree::parse(slurp(path("chart.svg")));
    ASSERT_EQ(doc.error, "");
    EXPECT_GT(doc.root->all("circle").size(), 20u);            // the stars are there
    EXPECT_TRUE(doc.root->all("text", "star-name").empty());    // their names are not
    EXPECT_TRUE(doc.root->all("g", "deep-sky").at(0)->children.empty());
    EXPECT_EQ(doc.root->all("line", "tick").size(), 60u);
}
