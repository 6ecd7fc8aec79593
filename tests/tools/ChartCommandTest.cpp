// strchart as a user runs it on files of the program's own scripted runs: the
// three formats, the finder chart's labels, the options and the write faults.
#include <cairo.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>

#include "ChartChecks.h"
#include "SvgTree.h"
#include "ToolRun.h"
#include "tools/strread/StrFileReader.h"

namespace {

using namespace toolrun;

// An absolute path fixed at build time, because inDir changes into the test's folder before the
// program starts.
const std::string VELORBIS = VELORBIS_BINARY_DIR "/velorbis";
// The sky files of the checkout; and, for the sanitizer build, fontconfig's caches are not reported as leaks.
const std::string DATA = "VELORBIS_DATA='" VELORBIS_SOURCE_DIR "/data' LSAN_OPTIONS='suppressions=" VELORBIS_SOURCE_DIR
                         "/tests/tools/fontconfig.supp' ";
// The runs of spaces belong to the record, since the MPC comet format goes by column. makeRunFiles
// puts the line between single quotes in a shell command, so it must not contain a single quote
// itself.
const char* const HALLEY =
    "0001P         1986 02  9.4589  0.574600  0.967929  111.8533   59.4203  162.1899  19860205   4.0  6.0  1P/Halley";

const char* const A3 =
    "    CK23A030  2024 09 27.7422  0.391424  1.000104  308.4915   21.5596  139.1109  20240920   4.6  3.2  C/2023 A3 "
    "(Tsuchinshan-ATLAS)";

class ChartCommand : public ToolCommand {
protected:
    // DATA stands directly before the command, so its variable assignments reach only the first
    // program named there. The command must therefore begin with a program, and a second one after
    // && would run without them.
    Outcome inDir(const std::string& command) const { return run("cd '" + dir_.string() + "' && " + DATA + command); }

    // A planet year (ten bodies) and Halley's 1985-86 apparition, which crosses 0h in December.
    void makeRunFiles() {
        ASSERT_EQ(inDir(VELORBIS + " planets --year 2026 -o plan.str -q").status, 0);
        ASSERT_EQ(inDir(VELORBIS + " comet --mpc '" + HALLEY + "' --start 1985-11 -o halley.str -q").status, 0);
    }
    // Mars' loop past Regulus in 2027, and C/2023 A3 racing past the Sun in October 2024.
    void makeFastAndSlowFiles() {
        ASSERT_EQ(inDir(VELORBIS + " planets --year 2027 -o plan27.str -q").status, 0);
        ASSERT_EQ(inDir(VELORBIS + " comet --mpc '" + A3 + "' --start 2024-09 -o a3.str -q").status, 0);
    }

    // A file that does not load is reported as a failure, yet the contents still come back, so a
    // caller may go on to compare an incomplete record list.
    strtools::StrContents contentsOf(const std::string& name) const {
        strtools::StrContents contents;
        std::string error;
        EXPECT_TRUE(strtools::loadStrFile(path(name), contents, error)) << error;
        return contents;
    }
};

// The read callback for cairo's PNG loader. The closure is a pair of the bytes and the offset of
// the next unread one, and each successful call moves that offset on.
cairo_status_t readFromString(void* closure, unsigned char* data, unsigned int length) {
    auto* source = static_cast<std::pair<const std::string*, std::size_t>*>(closure);
    // A request is met whole or not at all: with 100 bytes and the offset at 96, a request for 8
    // gives 104 > 100 and a read error. A PNG cut short thus ends in an error status.
    if (source->second + length > source->first->size()) return CAIRO_STATUS_READ_ERROR;
    std::memcpy(data, source->first->data() + source->second, length);
    source->second += length;
    return CAIRO_STATUS_SUCCESS;
}

// Width and height of a PNG as a PNG decoder reads it; 0 x 0 when it cannot.
std::pair<int, int> pngSize(const std::string& bytes) {
    std::pair<const std::string*, std::size_t> source{&bytes, 0};
    // cairo returns a surface object even when decoding fails, with the error in its status. The
    // status decides whether the size is read, and the surface is destroyed either way.
    cairo_surface_t* image = cairo_image_surface_create_from_png_stream(readFromString, &source);
    std::pair<int, int> size{0, 0};
    if (cairo_surface_status(image) == CAIRO_STATUS_SUCCESS)
        size = {cairo_image_surface_get_width(image), cairo_image_surface_get_height(image)};
    cairo_surface_destroy(image);
    return size;
}

}  // namespace

// Charts each file twice, once with the default field and once with options that change the field
// or the page, then compares the drawing with the records read from the same file.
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
        // Groups are counted by body, not by record: the planet file must give ten, however many
        // dates it holds.
        EXPECT_EQ(doc.root->all("g", "body").size(), c.bodies);
        const auto contents = contentsOf(c.file);
        // Every record has its tick unless the field leaves it out.
        if (std::string(c.options).find("--fov") == std::string::npos) {
            // This holds only without --fov, where the field has to take in every track whole.
            EXPECT_EQ(doc.root->all("line", "tick").size(), contents.records.size());
        }
        // More dates than bodies means that at least one track carries several. The exact number
        // depends on how many labels find room, so it is not fixed here.
        EXPECT_GT(doc.root->all("text", "date").size(), c.bodies);
        EXPECT_GT(doc.root->all("text", "star-name").size(), 5u);
        chartchecks::expectNoTwoOverlap(chartchecks::labelBoxes(doc));
    }
    // The comet does cross 0h between two records.
    const auto comet = contentsOf("halley.str");
    // Right ascension is in minutes, 1440 to the circle. A step from 1439 to 1 differs by 1438,
    // more than half a turn (720), which a comet's motion between two records does not reach, so
    // it marks a wrap at 0h. Without one, the halley.str cases would not test the crossing.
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
    // The SVG's size is the reference for the PNG below, so both charts must come from the same
    // file with the same page options.
    const double width = std::stod(doc.root->all("svg").at(0)->attribute("width"));
    const double height = std::stod(doc.root->all("svg").at(0)->attribute("height"));

    // The capital extension checks that the format is chosen without regard to case, and --night
    // must not alter the size.
    const Outcome png = inDir(STRCHART + " halley.str -o chart.PNG --night");
    ASSERT_EQ(png.status, 0) << png.err;
    const auto size = pngSize(slurp(path("chart.PNG")));
    // A fractional width is rounded up so that the last part of a unit keeps its pixel: 800.2
    // units need 801 pixels.
    EXPECT_EQ(size.first, static_cast<int>(std::ceil(width)));
    EXPECT_EQ(size.second, static_cast<int>(std::ceil(height)));

    struct Page {
        const char* options;
        const char* size;
    } pages[] = {{"--page A4", "595.3 x 841.9 pts (A4)"}, {"--page letter --landscape", "792 x 612 pts (letter)"}};
    // Both rounds write the same chart.pdf, so the second also replaces an existing file. Letter
    // is 612 x 792 points upright, and landscape swaps the two.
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
        {"-o c.svg --centre Halley@2026-02-30", "accepted: BODY@DATE, DATE one of YYYY-MM-DD"},
        {"-o c.svg --centre Encke", "strchart: --centre \"Encke\": no such body in the files; accepted: Halley"},
        {"-o c.svg --body mars", "strchart: --body \"mars\": no such body in the files; accepted: Halley"},
        {"-o c.svg --fov 0", "accepted: 0.05 to 360 degrees"},
        {"-o c.svg --mag-limit bright", "accepted: a magnitude from -2 to 15"},
        {"-o c.svg --on 2026-1-5", "accepted: YYYY-MM-DD, YYYY-MM-DD.d or YYYY-MM-DDTHH:MM"},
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

namespace {

// The track curves of a chart, per body group.
std::vector<std::vector<svgtree::Cubic>> curvesOf(const std::vector<const svgtree::Node*>& bodies) {
    std::vector<std::vector<svgtree::Cubic>> curves;
    for (const auto* body : bodies) {
        std::vector<svgtree::Cubic> curve;
        for (const auto* path : body->all("path")) {
            const auto pieces = svgtree::cubics(path->attribute("d"));
            curve.insert(curve.end(), pieces.begin(), pieces.end());
        }
        curves.push_back(curve);
    }
    return curves;
}

}  // namespace

// A fast comet, a slow planet and a planet's loop: each track is a curve
// through every record, every tick stands across it, and at the loop's
// turning points the curve runs past the turning record by less than its
// line's width.
TEST_F(ChartCommand, TracksAreCurvesThroughEveryRecordWithTicksAcross) {
    makeRunFiles();
    makeFastAndSlowFiles();
    if (HasFatalFailure()) return;
    struct Case {
        const char* command;
        bool loop;
    } cases[] = {{"a3.str --centre 'C/2023 A3@2024-10-18' --fov 45", false},
                 {"plan.str --body mars --fov 170", false},
                 {"plan27.str --body mars --centre mars@2027-02-20 --fov 25", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        const Outcome r = inDir(STRCHART + " " + c.command + " -o chart.svg");
        ASSERT_EQ(r.status, 0) << r.err;
        const auto doc = svgtree::parse(slurp(path("chart.svg")));
        ASSERT_EQ(doc.error, "");
        const auto bodies = doc.root->all("g", "body");
        ASSERT_EQ(bodies.size(), 1u);
        const auto curve = curvesOf(bodies)[0];
        const auto ticks = bodies[0]->all("line", "tick");
        ASSERT_GT(ticks.size(), 10u);
        std::size_t checked = 0;
        for (const auto* tick : ticks) {
            const double angle = chartchecks::tickAngle(*tick, curve);
            ASSERT_GE(angle, 0) << "no piece of the curve at record " << tick->attribute("data-record");
            EXPECT_NEAR(angle, 90, 5) << "record " << tick->attribute("data-record");
            ++checked;
        }
        EXPECT_EQ(checked, ticks.size());
        // The curve passes through every record, where the test's own projection puts it.
        const auto frame = chartchecks::frameOf(doc);
        ASSERT_EQ(frame.projection, "stereographic");
        const auto contents = contentsOf(std::string(c.command).substr(0, std::string(c.command).find(' ')));
        for (const auto* tick : ticks) {
            const auto& record = contents.records.at(std::stoul(tick->attribute("data-record")) - 1);
            double x = 0, y = 0;
            ASSERT_TRUE(frame.toChart(strtools::rightAscensionHours(record) * 15, strtools::declinationDegrees(record), x, y));
            const bool through = std::any_of(curve.begin(), curve.end(), [&](const svgtree::Cubic& p) {
                return std::hypot(p.x0 - x, p.y0 - y) < 0.1 || std::hypot(p.x3 - x, p.y3 - y) < 0.1;
            });
            EXPECT_TRUE(through) << "record " << tick->attribute("data-record");
        }
        if (!c.loop) continue;
        // The turning records: where the track's motion across the chart reverses.
        std::size_t turns = 0;
        for (std::size_t i = 1; i < curve.size(); ++i) {
            const auto &in = curve[i - 1], &out = curve[i];
            const double before = in.x3 - in.x0, after = out.x3 - out.x0;
            if (before * after >= 0) continue;
            ++turns;
            const double turning = in.x3, outward = before > 0 ? 1 : -1;
            double beyond = 0;
            for (const auto* piece : {&in, &out})
                for (int k = 0; k <= 1000; ++k)
                    beyond = std::max(beyond, (chartchecks::pointOf(*piece, k / 1000.0).first - turning) * outward);
            EXPECT_LT(beyond, 1.6) << "at " << in.x3 << " " << in.y3;
        }
        EXPECT_EQ(turns, 2u);  // Mars stands still in January and in April
    }
}

// The ten-body planet file: every body keeps its first and last date, no
// label covers another, and each track has a dash pattern and marker of its
// own (what tells them apart on a page printed in black and white), the
// same in the legend.
TEST_F(ChartCommand, TheTenBodyFileLabelsEveryTrackAndTellsThemApartInGrey) {
    makeRunFiles();
    if (HasFatalFailure()) return;
    for (const char* options : {"", " --page A4 --landscape", " --magnitudes"}) {
        SCOPED_TRACE(options);
        const Outcome r = inDir(STRCHART + " plan.str -o chart.svg" + options);
        ASSERT_EQ(r.status, 0) << r.err;
        const auto doc = svgtree::parse(slurp(path("chart.svg")));
        ASSERT_EQ(doc.error, "");
        const auto bodies = doc.root->all("g", "body");
        ASSERT_EQ(bodies.size(), 10u);
        std::set<std::string> styles, patterns;
        const auto legend = doc.root->all("g", "legend-entry");
        ASSERT_EQ(legend.size(), 10u);
        for (std::size_t b = 0; b < bodies.size(); ++b) {
            const auto* body = bodies[b];
            SCOPED_TRACE(body->attribute("data-name"));
            const auto ticks = body->all("line", "tick");
            ASSERT_FALSE(ticks.empty());
            std::set<std::string> dated;
            for (const auto* d : doc.root->all("text", "date"))
                if (d->attribute("data-body") == std::to_string(b)) dated.insert(d->attribute("data-record"));
            EXPECT_TRUE(dated.count(ticks.front()->attribute("data-record")));
            EXPECT_TRUE(dated.count(ticks.back()->attribute("data-record")));
            const std::string pattern = body->attribute("data-pattern");
            styles.insert(pattern + "/" + body->attribute("data-marker"));
            patterns.insert(pattern);
            EXPECT_EQ(body->all("path", "track").at(0)->attribute("stroke-dasharray"), pattern);
            EXPECT_EQ(legend[b]->attribute("data-name"), body->attribute("data-name"));
            EXPECT_EQ(legend[b]->attribute("data-pattern"), pattern);
            EXPECT_EQ(legend[b]->attribute("data-marker"), body->attribute("data-marker"));
        }
        EXPECT_EQ(styles.size(), 10u);
        EXPECT_EQ(patterns.size(), 10u);
        chartchecks::expectNoTwoOverlap(chartchecks::labelBoxes(doc));
    }
}

// Two files and a comet among the planets; --body again, by the start of a
// name, the full name of a label cut short, a minor planet without its
// number; --from and --to keep the dates between.
TEST_F(ChartCommand, DrawsSeveralFilesAndBodiesWithinTheDatesAsked) {
    makeRunFiles();
    makeFastAndSlowFiles();
    if (HasFatalFailure()) return;
    struct Case {
        const char* options;
        std::vector<std::string> names;
    } cases[] = {
        {"a3.str plan.str --body 'C/2023 A3 (Tsuchinshan-ATLAS)' --body mars --body JUP",
         {"C/2023 A3 (Tsuchins", "Mars", "Jupiter"}},
        {"a3.str plan.str --body c/2023", {"C/2023 A3 (Tsuchins"}},
        {"plan.str halley.str --body 1p --body sun", {"Sun", "1P/Halley"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options);
        const Outcome r = inDir(STRCHART + " " + c.options + " -o chart.svg");
        ASSERT_EQ(r.status, 0) << r.err;
        const auto doc = svgtree::parse(slurp(path("chart.svg")));
        std::vector<std::string> names;
        for (const auto* body : doc.root->all("g", "body")) names.push_back(body->attribute("data-name"));
        EXPECT_EQ(names, c.names);
    }
    // A month of the Moon out of the year.
    const Outcome r = inDir(STRCHART + " plan.str --body moon --from 2026-03-01 --to 2026-03-31 -o chart.svg");
    ASSERT_EQ(r.status, 0) << r.err;
    const auto doc = svgtree::parse(slurp(path("chart.svg")));
    const auto ticks = doc.root->all("line", "tick");
    std::vector<std::string> march;
    for (const auto& record : contentsOf("plan.str").records)
        if (record.objectCode == strtools::MOON_OBJECT_CODE && record.label.find("Mar 2026") != std::string::npos)
            march.push_back(record.label.substr(record.label.find_first_of("0123456789")));
    ASSERT_GT(march.size(), 5u);
    ASSERT_EQ(ticks.size(), march.size());
    for (std::size_t i = 0; i < ticks.size(); ++i) EXPECT_EQ(ticks[i]->attribute("data-date"), march[i]);
    EXPECT_NE(doc.root->all("text", "subtitle").at(0)->text.find(march.front() + " \xE2\x80\x93 " + march.back()),
              std::string::npos);
}

// The dates, centres and numbers a user may get wrong are refused, each with
// one line, and several --on dates are all marked.
TEST_F(ChartCommand, DatesCentresAndNumbersAreCheckedAndEveryDateMarked) {
    const struct {
        const char* options;
        const char* message;
    } refused[] = {
        {"--on 1985-02-29", "--on \"1985-02-29\": accepted: YYYY-MM-DD, YYYY-MM-DD.d or YYYY-MM-DDTHH:MM (a day that exists"},
        {"--on 2026-04-31", "a day that exists"},
        {"--on 2026-01-05T24:00", "a time of 00:00 to 23:59"},
        {"--on 2026-01-05T10:60", "--on \"2026-01-05T10:60\": accepted"},
        {"--on '2026-01-05 7:00'", "--on \"2026-01-05 7:00\": accepted"},
        {"--on 2026-01-05T10:00Z", "accepted: YYYY-MM-DD"},
        {"--on 1985-11-17.5e3", "--on \"1985-11-17.5e3\": accepted"},
        {"--on 1985-11-17.", "accepted: YYYY-MM-DD"},
        {"--on 2026-01-05 --on 2026-01-05", "each date once"},
        {"--centre 12,nan", "--centre \"12,nan\": accepted: RA,DEC: a right ascension"},
        {"--centre 12,1e1", "--centre \"12,1e1\": accepted: RA,DEC"},
        {"--centre 24h00m00s,0", "accepted: RA,DEC with 0 <= RA < 24 hours"},
        {"--centre Halley@1985-02-29", "accepted: BODY@DATE, DATE one of YYYY-MM-DD, YYYY-MM-DD.d or YYYY-MM-DDTHH:MM"},
        {"--from 2026-03-01 --to 2026-02-01", "--from: the date is after the date of --to"},
        {"--stars /nonexistent", "--stars \"/nonexistent/\": "},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.options);
        const Outcome r = inDir(STRCHART + " comet.str -o c.svg " + c.options);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_FALSE(std::filesystem::exists(path("c.svg")));
    }
    // What the program prints is a centre too.
    for (const char* centre : {"3h00m00.00s,+10\xC2\xB0" "00'00.0\"", "3h,10", "3:00:00,10d", "3h 00m,+10\xC2\xB0"}) {
        SCOPED_TRACE(centre);
        std::string quoted;  // for the shell, each ' as '\''
        for (const char ch : std::string(centre)) quoted += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
        const Outcome r = inDir(STRCHART + " comet.str -o c.svg --fov 10 --centre '" + quoted + "'");
        ASSERT_EQ(r.status, 0) << r.err;
        const auto frame = chartchecks::frameOf(svgtree::parse(slurp(path("c.svg"))));
        EXPECT_NEAR(frame.centreRa, 45.0, 1e-6);
        EXPECT_NEAR(frame.centreDec, 10.0, 1e-6);
    }
    const Outcome r = inDir(STRCHART + " comet.str -o c.svg --on 2026-01-05 --on 2026-02-08.5 --on 2026-09-01");
    ASSERT_EQ(r.status, 0) << r.err;
    std::set<std::string> marked;
    const auto doc = svgtree::parse(slurp(path("c.svg")));
    for (const auto* m : doc.root->all("g", "on-mark")) marked.insert(m->attribute("data-date"));
    EXPECT_EQ(marked, (std::set<std::string>{"2026-01-05", "2026-02-08.5"}));
    EXPECT_NE(r.err.find("Halley is not on the chart on 2026-09-01"), std::string::npos) << r.err;
}

namespace {

// A fast comet hour by hour: --on finds it between the records by their
// instants (the schedule line's, which the labels' dates cannot give), and
// the ticks and dates say the hour.
TEST_F(ChartCommand, HourlyRecordsAreChartedAtTheirInstants) {
    const std::string a3 = VELORBIS + " comet --mpc '" + A3 + "' -q ";
    ASSERT_EQ(inDir(a3 + "--start 2024-10-14T19:12 --step 1h --end 2024-10-15T03:12 -o hourly.str").status, 0);
    ASSERT_EQ(inDir(a3 + "--start 2024-10-14T21:42 --end 2024-10-14T21:42 -o alone.str").status, 0);
    const strtools::StrRecord alone = contentsOf("alone.str").records.at(0);
    const strtools::StrRecord at2212 = contentsOf("hourly.str").records.at(3);

    // 21:42 and 22:12 of 14 October: 0.904167 and 0.925 of the day.
    const Outcome r = inDir(STRCHART + " hourly.str -o c.svg --on 2024-10-14.9041667 --on 2024-10-14.925");
    ASSERT_EQ(r.status, 0) << r.err;
    const auto doc = svgtree::parse(slurp(path("c.svg")));
    const auto marks = doc.root->all("g", "on-mark");
    ASSERT_EQ(marks.size(), 2u);
    const auto degrees = [](const strtools::StrRecord& record) {
        return std::pair{strtools::rightAscensionHours(record) * 15, strtools::declinationDegrees(record)};
    };
    // At a record's instant the mark is the record; half an hour after the
    // previous one it is the comet computed then, to the interpolation's
    // arcsecond (it moves about an arcminute an hour).
    const auto [raAt, decAt] = degrees(at2212);
    EXPECT_NEAR(std::stod(marks[1]->attribute("data-ra")), raAt, 2e-6);
    EXPECT_NEAR(std::stod(marks[1]->attribute("data-dec")), decAt, 2e-6);
    const auto [raAlone, decAlone] = degrees(alone);
    EXPECT_NEAR(std::stod(marks[0]->attribute("data-ra")), raAlone, 3e-4);
    EXPECT_NEAR(std::stod(marks[0]->attribute("data-dec")), decAlone, 3e-4);
    EXPECT_GT(std::fabs(std::stod(marks[0]->attribute("data-ra")) - raAt) +
                  std::fabs(std::stod(marks[0]->attribute("data-dec")) - decAt),
              3e-3);

    std::vector<std::string> ticks;
    for (const auto* tick : doc.root->all("line", "tick")) ticks.push_back(tick->attribute("data-date"));
    ASSERT_EQ(ticks.size(), 9u);
    EXPECT_EQ(ticks.front(), "14 Oct 2024 19:12");
    EXPECT_EQ(ticks[5], "15 Oct 2024 00:12");
    EXPECT_EQ(ticks.back(), "15 Oct 2024 03:12");
}

// A file whose dates are in UT: a date asked for is read in UT too, so --on
// at a record's instant lands on the record, not the 69 s of TT - UT (about
// an arcsecond of this comet's motion) beside it; with a TT file beside it
// the same date is read in TT and misses by that much.
TEST_F(ChartCommand, DatesAskedOfUtFilesAreReadInUt) {
    const std::string a3 = VELORBIS + " comet --mpc '" + A3 + "' -q --start 2024-10-14T19:12 --step 1h --end 2024-10-14T23:12 ";
    ASSERT_EQ(inDir(a3 + "--time-scale UT -o ut.str").status, 0);
    ASSERT_EQ(inDir(a3 + "-o tt.str").status, 0);
    const strtools::StrRecord at2212 = contentsOf("ut.str").records.at(3);
    const double ra = strtools::rightAscensionHours(at2212) * 15, dec = strtools::declinationDegrees(at2212);
    const auto markOffset = [&](const std::string& files) {
        const Outcome r = inDir(STRCHART + " " + files + " -o c.svg --body C/2023 --on 2024-10-14.925");
        EXPECT_EQ(r.status, 0) << r.err;
        const auto doc = svgtree::parse(slurp(path("c.svg")));
        for (const auto* mark : doc.root->all("g", "on-mark"))
            return std::hypot(std::stod(mark->attribute("data-ra")) - ra, std::stod(mark->attribute("data-dec")) - dec);
        ADD_FAILURE() << "no mark";
        return 1.0;
    };
    EXPECT_LT(markOffset("ut.str"), 2e-6);
    EXPECT_GT(markOffset("ut.str tt.str"), 1e-4);
}

}  // namespace

// A site is read as velorbis reads it: the same refusals, word for word after
// the program's name, each one line with status 2 and no chart; a named site
// of the sites file gives the chart its coordinates give, under its name.
TEST_F(ChartCommand, ASiteIsReadAndRefusedAsVelorbisDoes) {
    const std::string config = "XDG_CONFIG_HOME='" + path("config") + "' ";
    std::filesystem::create_directories(dir_ / "config" / "velorbis");
    const std::string sites = path("config") + "/velorbis/sites.txt";
    const struct {
        const char* site;
        const char* sitesFile;  // its text, or null for none
    } sameAsVelorbis[] = {
        {"91,13", nullptr}, {"52,181", nullptr}, {"52x,13", nullptr}, {"52,13,9001", nullptr},
        {"'my home'", nullptr}, {"atlantis", "home 52.5 13.4 34\n"}, {"home", "home 52.5 north 34\n"},
    };
    for (const auto& c : sameAsVelorbis) {
        SCOPED_TRACE(c.site);
        std::filesystem::remove(sites);
        if (c.sitesFile != nullptr) std::ofstream(sites) << c.sitesFile;
        const Outcome chart = inDir(config + STRCHART + " comet.str -o c.svg --on 2026-02-10T20:00 --site " + c.site);
        const Outcome velorbis = inDir(config + VELORBIS + " events --date 2026-02-10 --site " + c.site);
        EXPECT_EQ(chart.status, 2);
        EXPECT_EQ(velorbis.status, 2);
        ASSERT_EQ(chart.err.rfind("strchart: --site ", 0), 0u) << chart.err;
        ASSERT_EQ(velorbis.err.rfind("velorbis events: --site ", 0), 0u) << velorbis.err;
        EXPECT_EQ(chart.err.substr(std::string("strchart: ").size()),
                  velorbis.err.substr(std::string("velorbis events: ").size()));
        EXPECT_EQ(std::count(chart.err.begin(), chart.err.end(), '\n'), 1) << chart.err;
        EXPECT_FALSE(std::filesystem::exists(path("c.svg")));
    }
    const struct {
        const char* options;
        const char* message;
    } refused[] = {
        {"--site 52,13", "strchart: --site needs --on DATE: the instant (UT) whose horizon and Moon the chart shows\n"},
        {"--site 52,13 --on 2026-02-10 --on 2026-02-11", "--on is given once with it\n"},
        {"--site 52,13 --on 2026-02-10T25:00", "strchart: --on \"2026-02-10T25:00\": accepted: YYYY-MM-DD"},
        {"--site 52,13 --site 53,13 --on 2026-02-10", "strchart: --site \"53,13\": accepted: one site"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.options);
        const Outcome r = inDir(config + STRCHART + " comet.str -o c.svg " + c.options);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_FALSE(std::filesystem::exists(path("c.svg")));
    }

    std::ofstream(sites) << "home 52.520000 13.405000 34\n";
    const auto layerLines = [&](const std::string& site) {
        const Outcome r = inDir(config + STRCHART + " comet.str -o c.svg --on 2026-02-10T20:00 --site " + site);
        EXPECT_EQ(r.status, 0) << r.err;
        std::vector<std::string> lines;
        const auto doc = svgtree::parse(slurp(path("c.svg")));
        for (const auto* t : doc.root->all("text", "subtitle layer")) lines.push_back(t->text);
        return lines;
    };
    const std::vector<std::string> named = layerLines("HOME"), given = layerLines("52.52,13.405,34");
    ASSERT_EQ(named.size(), 2u);
    ASSERT_EQ(given.size(), 2u);
    EXPECT_EQ(named[0].rfind("home (52.520\xC2\xB0N 13.405\xC2\xB0" "E 34 m)  \xC2\xB7  2026-02-10 20:00 UT", 0), 0u) << named[0];
    EXPECT_EQ(given[0].rfind("52.520\xC2\xB0N 13.405\xC2\xB0" "E 34 m  \xC2\xB7  2026-02-10 20:00 UT", 0), 0u) << given[0];
    EXPECT_EQ(named[0].substr(named[0].find("  \xC2\xB7  ")), given[0].substr(given[0].find("  \xC2\xB7  ")));
    EXPECT_EQ(named[1], given[1]);
    EXPECT_EQ(named[1].rfind("Halley: altitude ", 0), 0u) << named[1];
}
