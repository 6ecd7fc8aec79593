// strchart as a user runs it on files of the program's own scripted runs: the
// three formats, the finder chart's labels, the options and the write faults.
#include <cairo.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <set>

#include "ChartChecks.h"
#include "SvgTree.h"
#include "ToolRun.h"
#include "tools/strread/StrFileReader.h"

namespace {

using namespace toolrun;

const std::string VELORBIS = VELORBIS_BINARY_DIR "/velorbis";
// The sky files of the checkout; and, for the sanitizer build, fontconfig's caches are not reported as leaks.
const std::string DATA = "VELORBIS_DATA='" VELORBIS_SOURCE_DIR "/data' LSAN_OPTIONS='suppressions=" VELORBIS_SOURCE_DIR
                         "/tests/tools/fontconfig.supp' ";
const char* const HALLEY =
    "0001P         1986 02  9.4589  0.574600  0.967929  111.8533   59.4203  162.1899  19860205   4.0  6.0  1P/Halley";

class ChartCommand : public ToolCommand {
protected:
    Outcome inDir(const std::string& command) const { return run("cd '" + dir_.string() + "' && " + DATA + command); }

    // A planet year (ten bodies) and Halley's 1985-86 apparition, which crosses 0h in December.
    void makeRunFiles() {
        ASSERT_EQ(inDir(VELORBIS + " planets --year 2026 -o plan.str -q").status, 0);
        ASSERT_EQ(inDir(VELORBIS + " comet --mpc '" + HALLEY + "' --start 1985-11 -o halley.str -q").status, 0);
    }

    strtools::StrContents contentsOf(const std::string& name) const {
        strtools::StrContents contents;
        std::string error;
        EXPECT_TRUE(strtools::loadStrFile(path(name), contents, error)) << error;
        return contents;
    }
};

cairo_status_t readFromString(void* closure, unsigned char* data, unsigned int length) {
    auto* source = static_cast<std::pair<const std::string*, std::size_t>*>(closure);
    if (source->second + length > source->first->size()) return CAIRO_STATUS_READ_ERROR;
    std::memcpy(data, source->first->data() + source->second, length);
    source->second += length;
    return CAIRO_STATUS_SUCCESS;
}

// Width and height of a PNG as a PNG decoder reads it; 0 x 0 when it cannot.
std::pair<int, int> pngSize(const std::string& bytes) {
    std::pair<const std::string*, std::size_t> source{&bytes, 0};
    cairo_surface_t* image = cairo_image_surface_create_from_png_stream(readFromString, &source);
    std::pair<int, int> size{0, 0};
    if (cairo_surface_status(image) == CAIRO_STATUS_SUCCESS)
        size = {cairo_image_surface_get_width(image), cairo_image_surface_get_height(image)};
    cairo_surface_destroy(image);
    return size;
}

}  // namespace

TEST_F(ChartCommand, RunFilesChartWithEveryRecordAndNoTwoLabelsOverlapping) {
    makeRunFiles();
    if (HasFatalFailure()) return;
    struct Case {
        const char* file;
        std::size_t bodies;
        const char* options;
    } cases[] = {{"halley.str", 1, ""},
                 {"halley.str", 1, " --centre 1P/Halley@1985-12-20 --fov 20 --on 1985-12-20"},
                 {"plan.str", 10, ""},
                 {"plan.str", 10, " --page A4 --landscape --on 2026-06-15"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + c.options);
        const Outcome r = inDir(STRCHART + " " + c.file + " -o chart.svg" + c.options);
        EXPECT_EQ(r.status, 0) << r.err;
        const auto doc = svgtree::parse(slurp(path("chart.svg")));
        ASSERT_EQ(doc.error, "");
        EXPECT_EQ(doc.root->all("g", "body").size(), c.bodies);
        const auto contents = contentsOf(c.file);
        // Every record has its tick unless the field leaves it out.
        if (std::string(c.options).find("--fov") == std::string::npos) {
            EXPECT_EQ(doc.root->all("line", "tick").size(), contents.records.size());
        }
        EXPECT_GT(doc.root->all("text", "date").size(), c.bodies);
        EXPECT_GT(doc.root->all("text", "star-name").size(), 5u);
        chartchecks::expectNoTwoOverlap(chartchecks::labelBoxes(doc));
    }
    // The comet does cross 0h between two records.
    const auto comet = contentsOf("halley.str");
    bool crosses = false;
    for (std::size_t i = 1; i < comet.records.size(); ++i)
        crosses = crosses ||
                  std::fabs(comet.records[i].rightAscensionMinutes - comet.records[i - 1].rightAscensionMinutes) > 720;
    EXPECT_TRUE(crosses);
}

TEST_F(ChartCommand, MakesTheThreeFormatsFromOneDrawing) {
    makeRunFiles();
    if (HasFatalFailure()) return;
    ASSERT_EQ(inDir(STRCHART + " halley.str -o chart.svg").status, 0);
    const auto doc = svgtree::parse(slurp(path("chart.svg")));
    ASSERT_EQ(doc.error, "");
    const double width = std::stod(doc.root->all("svg").at(0)->attribute("width"));
    const double height = std::stod(doc.root->all("svg").at(0)->attribute("height"));

    const Outcome png = inDir(STRCHART + " halley.str -o chart.PNG --night");
    ASSERT_EQ(png.status, 0) << png.err;
    const auto size = pngSize(slurp(path("chart.PNG")));
    EXPECT_EQ(size.first, static_cast<int>(std::ceil(width)));
    EXPECT_EQ(size.second, static_cast<int>(std::ceil(height)));

    struct Page {
        const char* options;
        const char* size;
    } pages[] = {{"--page A4", "595.3 x 841.9 pts (A4)"}, {"--page letter --landscape", "792 x 612 pts (letter)"}};
    for (const auto& page : pages) {
        SCOPED_TRACE(page.options);
        ASSERT_EQ(inDir(STRCHART + " plan.str -o chart.pdf " + page.options).status, 0);
        const Outcome info = run("pdfinfo '" + path("chart.pdf") + "'");
        ASSERT_EQ(info.status, 0) << info.err;
        EXPECT_NE(info.out.find("Pages:           1\n"), std::string::npos) << info.out;
        EXPECT_NE(info.out.find(page.size), std::string::npos) << info.out;
    }
}

TEST_F(ChartCommand, WithoutSkyFilesSaysSoAndStillDrawsTheTracks) {
    const Outcome r =
        run("cd '" + dir_.string() + "' && VELORBIS_DATA=/nonexistent '" + STRCHART + "' comet.str -o chart.svg --stars hipparcos");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.err.find("strchart: no sky-stars.bin in the working directory, /nonexistent/"), std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("the chart shows the tracks without stars"), std::string::npos);
    const auto doc = svgtree::parse(slurp(path("chart.svg")));
    EXPECT_EQ(doc.root->all("line", "tick").size(), 60u);
}

TEST_F(ChartCommand, RefusesOptionsItCannotUse) {
    const struct {
        const char* options;
        const char* message;
    } cases[] = {
        {"-o chart.jpg", "strchart: -o \"chart.jpg\": accepted: a file name ending in .svg, .pdf or .png"},
        {"-o c.svg --centre 25,10", "accepted: RA,DEC with 0 <= RA < 24 hours"},
        {"-o c.svg --centre 5:61:00,10", "--centre \"5:61:00,10\": accepted: RA,DEC"},
        {"-o c.svg --centre Halley@2026-02-30", "accepted: BODY@YYYY-MM-DD[.d]"},
        {"-o c.svg --centre Encke", "strchart: --centre \"Encke\": no such body in the files; accepted: Halley"},
        {"-o c.svg --body mars", "strchart: --body \"mars\": no such body in the files; accepted: Halley"},
        {"-o c.svg --fov 0", "accepted: 0.05 to 360 degrees"},
        {"-o c.svg --mag-limit bright", "accepted: a magnitude from -2 to 15"},
        {"-o c.svg --on 2026-1-5", "accepted: YYYY-MM-DD or YYYY-MM-DD.d"},
        {"-o c.svg --dates-every 2.5", "accepted: a whole number from 1 to 32767"},
        {"-o c.svg --page A3", "accepted: A4 or letter"},
        {"-o c.svg --landscape", "--landscape: needs --page A4 or --page letter"},
        {"-o c.svg --night=yes", "--night: takes no value"},
        {"-o c.svg --fov", "--fov: needs a value"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options);
        const Outcome r = run("cd '" + dir_.string() + "' && '" + STRCHART + "' comet.str " + c.options);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_FALSE(std::filesystem::exists(path("c.svg")));
    }
    // The accepted forms of a centre and a date.
    for (const char* good : {"--centre 3:00:00,-10:00:00", "--centre=3.5,+5.25", "--centre HALLEY@2026-02-01.5",
                             "--on 2026-03-01.25 --fov=12.5 --mag-limit 9 --dates-every 3"}) {
        SCOPED_TRACE(good);
        EXPECT_EQ(run("cd '" + dir_.string() + "' && " + DATA + STRCHART + " comet.str -o c.svg " + good).status, 0);
    }
}

TEST_F(ChartCommand, ReplacesTheTargetOnlyWithACompleteChart) {
    // An old chart, then a new one that cannot be written whole: a file size limit stands in for a full disc.
    writeFile(path("chart.svg"), {'o', 'l', 'd'});
    const Outcome full = run("cd '" + dir_.string() + "' && ulimit -f 16 && trap '' XFSZ && " + DATA + STRCHART +
                             " comet.str -o chart.svg");
    EXPECT_EQ(full.status, 1);
    EXPECT_NE(full.err.find("strchart: chart.svg could not be written: File too large; an existing file of that name is "
                            "unchanged"),
              std::string::npos)
        << full.err;
    EXPECT_EQ(slurp(path("chart.svg")), "old");
    // No temporary is left behind.
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir_)) names.insert(entry.path().filename().string());
    EXPECT_EQ(names, (std::set<std::string>{"chart.svg", "comet.str", "stderr", "stdout"}));

    // A folder or a named pipe in the target's place is refused and left as it was (a pipe would block the write).
    std::filesystem::create_directories(dir_ / "folder.svg");
    ASSERT_EQ(mkfifo(path("pipe.png").c_str(), 0600), 0);
    for (const auto& [target, what] : {std::pair<std::string, std::string>{"folder.svg", "a directory"}, {"pipe.png", "a FIFO"}}) {
        SCOPED_TRACE(target);
        const Outcome r = run("cd '" + dir_.string() + "' && " + DATA + STRCHART + " comet.str -o " + target);
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find("strchart: " + target + " could not be written: it is " + what + ", not a regular file"),
                  std::string::npos)
            << r.err;
    }
    EXPECT_TRUE(std::filesystem::is_directory(dir_ / "folder.svg"));
    EXPECT_TRUE(std::filesystem::is_fifo(dir_ / "pipe.png"));

    // And a sound write replaces the old chart.
    EXPECT_EQ(run("cd '" + dir_.string() + "' && " + DATA + STRCHART + " comet.str -o chart.svg").status, 0);
    EXPECT_EQ(svgtree::parse(slurp(path("chart.svg"))).error, "");
}
