// The scripted runs against the forms: the same settings, typed or given on
// the command line, write the same bytes; and every way a command line or a
// run can be refused leaves the folder as it was.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <iostream>
#include <sstream>

#include "cli/CliSupport.h"
#include "support/MpcLines.h"

namespace {

// Runs the whole program through the CliTest fixture and judges it by its exit status, its output
// streams and the files it leaves. The first tests type a job into the forms, set the file aside,
// give the same job as options and compare the two files byte by byte. A table of refused commands
// then runs in a folder of old files that must come through unchanged. The last tests cover theory
// files, missing data, a closed standard output and forms filled from an MPC line.
constexpr std::size_t STR_HEADER = 194;
// A file is the header, one record per position and the closing part, so 60 positions make 194 +
// 72 x 60 + 28 = 4542 bytes. The tests check this size before they look into single records.
constexpr std::size_t STR_RECORD = 72;
constexpr std::size_t STR_CLOSING = 28;

// getline drops the newlines and adds no empty entry after a final one, so back() is the last line
// printed.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> all;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) all.push_back(line);
    return all;
}

// The label stands at the start of a record and ends with a zero byte, where building the string
// from a pointer stops. Nothing checks the range, so the file must be long enough to hold the
// record.
std::string labelOf(const std::string& file, int record) {
    return std::string(file.c_str() + STR_HEADER + STR_RECORD * static_cast<std::size_t>(record));
}

class ScriptedAgainstForms : public CliTest {};

TEST_F(ScriptedAgainstForms, PlanetRunWritesTheSameFileAsTheTypedForm) {
    // Year 2000; schedules Sun none, Mercury every third day, Venus twice,
    // Mars as it is (three times), Jupiter to Neptune none, Pluto and the
    // Moon four times a month. Each toggle steps from its default.
    std::vector<ScreenRows> screens;
    // Takes a picture of the screen before each key is read, so the pictures line up with the
    // keys.
    setBeforeKeyReadHook([&] { screens.push_back(captureScreen()); });
    const int typedStatus =
        typeIntoForms(join({{ENTER, ENTER}, number("2000"), toggle(3), toggle(1), toggle(4), toggle(0), toggle(3),
                            toggle(4), toggle(4), toggle(4), toggle(2), toggle(4), {TAB, ENTER}}),
                      {ENTER, ENTER, TAB, TAB, TAB, ENTER});
    // The hook refers to the local vector, so it is cleared before an ASSERT can leave the test.
    setBeforeKeyReadHook({});
    ASSERT_EQ(typedStatus, 0);
    const std::string typedFile = readFile("plan2000.str");
    // Six keys follow the run, so the sixth picture from the end was taken as the program waited
    // for the first of them, with the results still on screen.
    const ScreenRows runScreen = screens.at(screens.size() - 6);   // under the completed box
    // Without this the comparison could read the typed file twice if the scripted run wrote
    // nothing.
    std::filesystem::remove("plan2000.str");

    // Mars is not named, so its default must be the same three days a month that the form started
    // from.
    CliResult scripted = velorbis({"planets", "--year", "2000", "--days", "sun=0", "--days", "mercury=10", "--days",
                                   "venus=2", "--days", "jupiter=0", "--days", "saturn=0", "--days", "uranus=0",
                                   "--days", "neptune=0", "--days", "Pluto=4", "--days", "MOON=4"});
    ASSERT_EQ(scripted.status, 0) << scripted.err;
    EXPECT_EQ(scripted.err, "");
    const std::string scriptedFile = readFile("plan2000.str");

    // Twelve months of 10 days for Mercury, 2 for Venus, 3 for Mars and 4 each for Pluto and the
    // Moon: 276 positions in all.
    const int n = 120 + 24 + 36 + 48 + 48;
    ASSERT_EQ(typedFile.size(), STR_HEADER + STR_RECORD * n + STR_CLOSING);
    // Comparing inside EXPECT_TRUE keeps two binary files out of the failure message.
    EXPECT_TRUE(scriptedFile == typedFile);
    EXPECT_EQ(labelOf(scriptedFile, 0), "Mercury   1 Jan 2000");
    // Records follow the order of the bodies, so the Moon's last date closes the file.
    EXPECT_EQ(labelOf(scriptedFile, n - 1), "Moon  23 Dec 2000");

    // The listing: a row for every position, in UTF-8 with the degree sign,
    // then the line naming the file.
    std::vector<std::string> out = lines(scripted.out);
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out.back(), std::to_string(n) + " positions saved to plan2000.str");
    int rows = 0;
    for (const std::string& line : out) {
        // The blanks around the year matter: the closing line names plan2000.str and must not be
        // counted as a position.
        if (line.find(" 2000 ") != std::string::npos) ++rows;
    }
    EXPECT_EQ(rows, n);
    const std::string lastRow = out[out.size() - 2];
    // Position 0 means that the row begins with the date and does not repeat the body's name.
    EXPECT_EQ(lastRow.find("  23 Dec 2000"), 0u) << lastRow;
    EXPECT_NE(lastRow.find("\u00b0"), std::string::npos) << lastRow;
    // The same columns as the run screen: the last row is there as it is here.
    bool onScreen = false;
    // Column 1 holds the frame, "║" in three bytes of UTF-8.
    for (int row = 6; row <= 24; ++row) onScreen = onScreen || runScreen[row].compare(3, lastRow.size(), lastRow) == 0;
    EXPECT_TRUE(onScreen) << lastRow;
}

TEST_F(ScriptedAgainstForms, MinorPlanetLineWritesTheSameFileAsTheTypedForm) {
    // The form holds nine characters: an eccentricity given with more digits
    // on the command line is rounded to the 0.1234568 one types there.
    const int typedStatus = typeIntoForms(
        join({{ENTER, TAB, ENTER}, text(19, "(1) Ceres"), number("2025"), toggle(2), number("5"), number("188.70269"),
              number("0.1234568"), number("2.7660512"), number("10.58780"), number("80.25221"), number("73.27343"),
              number("3.34"), number("0.15"), toggle(8), number("2024"), text(20, "ceres.str"), {ENTER}}),
        {ENTER, ENTER, TAB, TAB, ENTER});
    ASSERT_EQ(typedStatus, 0);
    const std::string typedFile = readFile("ceres.str");
    std::filesystem::remove("ceres.str");

    CliResult scripted =
        velorbis({"minor", "--mpc", CERES, "--eccentricity", "0.123456789", "--start", "2024-11", "-o", "ceres.str"});
    ASSERT_EQ(scripted.status, 0) << scripted.err;
    const std::string scriptedFile = readFile("ceres.str");

    ASSERT_EQ(typedFile.size(), STR_HEADER + STR_RECORD * 60 + STR_CLOSING);
    EXPECT_TRUE(scriptedFile == typedFile);
    EXPECT_EQ(labelOf(scriptedFile, 0), "(1) Ceres  1 Nov 2024");
    EXPECT_EQ(labelOf(scriptedFile, 59), "(1) Ceres 28 Apr 2025");
    EXPECT_EQ(lines(scripted.out).back(), "60 positions saved to ceres.str");
    // The listing names its body above the table, as the planets' does.
    ASSERT_GE(lines(scripted.out).size(), 3u);
    EXPECT_EQ(lines(scripted.out)[0], "  (1) Ceres");
    EXPECT_EQ(lines(scripted.out)[2].find("  Astrometric J2000.0"), 0u);
}

TEST_F(ScriptedAgainstForms, CometLineWritesTheSameFileAsTheTypedForm) {
    const int typedStatus = typeIntoForms(
        join({{ENTER, TAB, TAB, ENTER}, text(19, "1P/Halley"), number("1986"), toggle(11), number("9.4589"),
              number("0.967929"), number("0.5746"), number("162.1899"), number("59.4203"), number("111.8533"),
              number("4"), number("15"), toggle(10), number("1986"), text(20, "halley.str"), {ENTER}}),
        {ENTER, ENTER, TAB, ENTER});
    ASSERT_EQ(typedStatus, 0);
    const std::string typedFile = readFile("halley.str");
    std::filesystem::remove("halley.str");

    CliResult scripted = velorbis({"comet", "--mpc", HALLEY, "--start", "1986-01", "-o", "halley.str"});
    ASSERT_EQ(scripted.status, 0) << scripted.err;
    const std::string scriptedFile = readFile("halley.str");

    ASSERT_EQ(typedFile.size(), STR_HEADER + STR_RECORD * 60 + STR_CLOSING);
    EXPECT_TRUE(scriptedFile == typedFile);
    EXPECT_EQ(labelOf(scriptedFile, 0), "1P/Halley  1 Jan 1986");
    EXPECT_EQ(lines(scripted.out).at(0), "  1P/Halley");
}

// A name longer than a label holds: the label keeps its 19 characters, the
// listing the whole name; the path of -o is taken whole, however long, and
// the closing line names it whole.
TEST_F(ScriptedAgainstForms, LongNamesAndPathsAreKeptWholeWhereTheFormatAllows) {
    std::filesystem::create_directories("observations/2024 October");
    const std::string path = "observations/2024 October/C2023 A3 Tsuchinshan-ATLAS.str";
    CliResult r = velorbis({"comet", "--mpc", HALLEY, "--name", "C/2023 A3 (Tsuchinshan-ATLAS)", "--start", "1986-01",
                            "-o", path});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string file = readFile(path);
    ASSERT_EQ(file.size(), STR_HEADER + STR_RECORD * 60 + STR_CLOSING);
    EXPECT_EQ(labelOf(file, 0), "C/2023 A3 (Tsuchins  1 Jan 1986");
    EXPECT_EQ(lines(r.out).at(0), "  C/2023 A3 (Tsuchinshan-ATLAS)");
    EXPECT_EQ(lines(r.out).back(), "60 positions saved to " + path);
    // Only the file named was written: no shortened name beside it.
    EXPECT_EQ(entries(), (std::vector<std::string>{"observations"}));
}

// Checks the scaling in the calculated magnitudes and not only in the settings.
TEST_F(ScriptedAgainstForms, CometLineSlopeIsTwoAndAHalfTimesK) {
    // The line's H 4.0 and K 6.0 are the options g 4 and k 15: the same file.
    // With k 6 every position stays and every magnitude changes.
    const std::vector<std::string> elements = {
        "--perihelion-date", "1986-02-09.4589", "--perihelion-distance", "0.5746", "--eccentricity", "0.967929",
        "--perihelion-arg",  "111.8533",        "--node",                "59.4203", "--inclination", "162.1899",
        "--name",            "1P/Halley",       "--start",               "1986-01", "--g",           "4"};
    // Builds both option runs from the same elements, so that they differ in nothing but k and the
    // file name.
    auto withK = [&](const char* k, const char* file) {
        std::vector<std::string> args = {"comet"};
        args.insert(args.end(), elements.begin(), elements.end());
        args.insert(args.end(), {"--k", k, "-o", file, "-q"});
        return args;
    };
    // Each run has a file of its own, so all three are still there to be compared.
    ASSERT_EQ(velorbis({"comet", "--mpc", HALLEY, "--start", "1986-01", "-o", "line.str", "-q"}).status, 0);
    ASSERT_EQ(velorbis(withK("15", "k15.str")).status, 0);
    ASSERT_EQ(velorbis(withK("6", "k6.str")).status, 0);
    const std::string line = readFile("line.str");
    const std::string k15 = readFile("k15.str");
    const std::string k6 = readFile("k6.str");
    ASSERT_EQ(line.size(), STR_HEADER + STR_RECORD * 60 + STR_CLOSING);
    EXPECT_TRUE(line == k15);
    for (int i = 0; i < 60; ++i) {
        const std::size_t at = STR_HEADER + STR_RECORD * static_cast<std::size_t>(i);
        // Within a record the magnitude takes the 4 bytes from 32 and the position the 16 after
        // them. Magnitudes differ by (15 - 6) log r, which would vanish only at exactly 1 AU from
        // the Sun.
        EXPECT_NE(line.substr(at + 32, 4), k6.substr(at + 32, 4)) << "magnitude of record " << i;
        EXPECT_EQ(line.substr(at + 36, 16), k6.substr(at + 36, 16)) << "position of record " << i;
    }
}

TEST_F(ScriptedAgainstForms, QuietRunPrintsNothingAndWritesTheFile) {
    // No element is given, so this also shows that the defaults alone make a complete job.
    CliResult quiet = velorbis({"minor", "-q"});
    EXPECT_EQ(quiet.status, 0);
    EXPECT_EQ(quiet.out, "");
    EXPECT_EQ(quiet.err, "");
    // The form's defaults: its file name and this month as the start.
    const std::string file = readFile("Asteroid.str");
    ASSERT_EQ(file.size(), STR_HEADER + STR_RECORD * 60 + STR_CLOSING);
    // The fixture sets the date to 5 March 2024; the run takes its month and starts on the 1st.
    EXPECT_EQ(labelOf(file, 0), "Minor Planet  1 Mar 2024");
}

TEST_F(ScriptedAgainstForms, NamedOutputFileWinsOverTheYearsRenamingWhateverTheOrder) {
    // On the form a new year renames a file still called after the old one;
    // a name given with -o is the user's choice and must not be moved onto
    // another file, here one that already holds a year's positions.
    writeFile("plan2000.str", "old data");
    CliResult result = velorbis({"planets", "-o", "plan2024.str", "--year", "2000", "--days", "moon=0", "-q"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(readFile("plan2000.str"), "old data");
    // More than header and closing means that at least one position was written over the old file.
    EXPECT_GT(readFile("plan2024.str").size(), STR_HEADER + STR_CLOSING);
}

// --- Refusals ---

struct RefusalCase {
    // Becomes the last part of the test's name, so it must be unique and hold only letters and
    // digits.
    const char* label;
    std::vector<std::string> arguments;
    // 2 when the command line itself is refused, 1 when the run was accepted but could not be
    // carried out.
    int status;
    // A fragment that must occur in the single line on standard error.
    const char* inStderr;
    // A plain function pointer, so a lambda given here cannot capture anything.
    void (*prepare)();   // null: nothing
};

void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.label; }

// CliTest already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class ScriptedRefusals : public CliTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(ScriptedRefusals, LeaveTheFolderAsItWas) {
    const RefusalCase& c = GetParam();
    // Files of the default names, and one named by the cases, hold old data.
    for (const char* name : {"Asteroid.str", "Comet.str", "plan2024.str", "mine.str"}) writeFile(name, "old data");
    // Called once the old files are in place and before the folder is listed, so whatever it
    // changes there belongs to the state that must be kept.
    if (c.prepare) c.prepare();
    const std::vector<std::string> before = entries();

    CliResult result = velorbis(c.arguments);

    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.out.find("positions saved"), std::string::npos) << result.out;
    EXPECT_NE(result.err.find(c.inStderr), std::string::npos) << result.err;
    // One newline means one line of message, with no usage text behind it.
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    EXPECT_EQ(entries(), before);   // no file created, no temporary file left
    // The list of names would look the same if a file had been emptied or replaced, so the
    // contents are compared too.
    for (const char* name : {"Asteroid.str", "Comet.str", "plan2024.str", "mine.str"})
        EXPECT_EQ(readFile(name), "old data") << name;
}

INSTANTIATE_TEST_SUITE_P(
    , ScriptedRefusals,
    ::testing::Values(
        RefusalCase{"ValueOutOfRange", {"minor", "--semi-major-axis", "100", "-o", "mine.str"}, 2,
                    "--semi-major-axis \"100\": out of range; accepted: 0 < a < 100 AU", nullptr},
        RefusalCase{"ValueTheFieldRoundsOntoABound", {"minor", "--eccentricity", "0.99999999", "-o", "mine.str"}, 2,
                    "--eccentricity \"0.99999999\": out of range; accepted: 0 <= e < 1", nullptr},
        RefusalCase{"NotANumber", {"comet", "--node", "north", "-o", "mine.str"}, 2,
                    "--node \"north\": not a number", nullptr},
        RefusalCase{"UnknownOption", {"planets", "--colour", "red"}, 2, "unknown option \"--colour\"", nullptr},
        RefusalCase{"UnknownBody", {"planets", "--days", "vulcan=2"}, 2, "--days \"vulcan=2\"", nullptr},
        RefusalCase{"MpcLineOfTheOtherKind", {"minor", "--mpc", HALLEY, "-o", "mine.str"}, 2,
                    "--mpc: this is a comet line (columns 15-21", nullptr},
        RefusalCase{"MpcLineOutOfRange", {"comet", "--mpc", withColumns(HALLEY, 42, "5.100000")},
                    2, "columns 42-49 (eccentricity e) hold 5.100000", nullptr},
        RefusalCase{"NothingToCalculate",
                    {"planets", "--days", "sun=0", "--days", "mercury=0", "--days", "venus=0", "--days", "mars=0",
                     "--days", "jupiter=0", "--days", "saturn=0", "--days", "uranus=0", "--days", "neptune=0",
                     "--days", "pluto=0", "--days", "moon=0"},
                    2, "nothing to calculate", nullptr},
        RefusalCase{"WriteFailsOnAFullDisc", {"minor", "-o", "mine.str"}, 1, "mine.str could not be written",
                    [] { injectFileFault(FileOperation::Write, 2, ENOSPC); }},
        RefusalCase{"MissingFolder", {"comet", "-o", "nofolder/x.str"}, 1, "nofolder/x.str could not be written",
                    nullptr},
        RefusalCase{"TheoryFileAsOutput", {"planets", "-o", "planets.ndx"}, 1, "is a planetary theory file",
                    nullptr},
        RefusalCase{"TheoryFileByALongPath", {"minor", "-o", "a/much/longer/way/to/../the/Planets.Dat"}, 1,
                    "is a planetary theory file", nullptr},
        RefusalCase{"FolderNamedWithASlash", {"comet", "-o", "folder/"}, 1, "folder/ could not be written",
                    [] { std::filesystem::create_directory("folder"); }}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return info.param.label; });

TEST_F(CliTest, TheoryFileInTheWorkingFolderIsNeverOverwritten) {
    // The theory files are placed in the working folder itself, where an output file could land on
    // them.
    std::filesystem::copy_file(VELORBIS_SOURCE_DIR "/data/PLANETS.DAT", "PLANETS.DAT");
    std::filesystem::copy_file(VELORBIS_SOURCE_DIR "/data/PLANETS.NDX", "PLANETS.NDX");
    const std::string before = readFile("PLANETS.DAT");
    // The leading ./ and the different case must not hide the name. Where file names are
    // case-sensitive this would be a new file beside PLANETS.DAT, and it is refused all the same.
    CliResult result = velorbis({"minor", "-o", "./Planets.Dat"});
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("planetary theory file"), std::string::npos) << result.err;
    EXPECT_TRUE(readFile("PLANETS.DAT") == before);
    // Shows that no second file differing only in case and no temporary file was left behind.
    EXPECT_EQ(entries(), (std::vector<std::string>{"PLANETS.DAT", "PLANETS.NDX"}));
}

TEST_F(CliTest, WithoutDataFilesTheStartUpMessageGoesToStandardError) {
    // Takes the place of the fixture's data folder. The working folder and the installed one are
    // both empty, so the search ends with nothing found.
    EnvironmentVariable noData("VELORBIS_DATA", nullptr);
    CliResult result = velorbis({"planets"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    // The box's second line, "must be in the same directory as VELORBIS",
    // becomes the real search order on standard error.
    EXPECT_EQ(result.err, "velorbis: Cannot find PLANETS.NDX !!!\n"
                          "velorbis: PLANETS.NDX must be in the working directory or " +
                              installed.path() + "/ (searched in that order)\n");
    // The run stops before it creates any output.
    EXPECT_TRUE(entries().empty());
}

TEST_F(CliTest, ClosedStandardOutputStopsTheRunAndLeavesNoFile) {
    // A reader that went away, as after "velorbis planets | head -2".
    writeFile("plan2024.str", "old data");
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    close(pipeEnds[0]);
    std::fflush(stdout);
    const int savedStdout = dup(1);
    dup2(pipeEnds[1], 1);
    close(pipeEnds[1]);
    char program[] = "velorbis";
    char command[] = "planets";
    char* argv[] = {program, command, nullptr};
    const ShellPlatform headless{nullptr, nullptr, installed.path().c_str()};
    ::testing::internal::CaptureStderr();
    const int status = runVelorbis(2, argv, headless, TEST_TODAY);
    const std::string err = ::testing::internal::GetCapturedStderr();
    std::fflush(stdout);
    dup2(savedStdout, 1);
    close(savedStdout);
    clearerr(stdout);
    std::cout.clear();

    EXPECT_EQ(status, 1);
    EXPECT_NE(err.find("the listing could not be written to standard output; the run was stopped"),
              std::string::npos)
        << err;
    EXPECT_EQ(entries(), std::vector<std::string>{"plan2024.str"});
    EXPECT_EQ(readFile("plan2024.str"), "old data");
}

// --- velorbis --mpc LINE: the full-screen program with the form filled ---

int takenTerminals = 0;
// Stands in for taking over the terminal and counts the calls, so a test can tell whether the
// program got that far.
bool takeTerminalForTest() {
    ++takenTerminals;
    return true;
}

// After the title the line's form is open, filled, with the focus on
// "Execute Calculation": one Enter runs it. Leaving the form comes back to
// the menu as after choosing its item there (the focus on the next item).
struct PastedLineCase {
    const char* label;
    std::string line;
    int executeColumn, executeRow;
    std::vector<int> afterRun;  // acknowledge, "Previous Menu", on to "Quit program"
    const char* file;
    const char* firstLabel;
    std::vector<std::pair<int, const char*>> filled;  // row, text
};

void PrintTo(const PastedLineCase& c, std::ostream* out) { *out << c.label; }

class PastedLineForms : public CliTest, public ::testing::WithParamInterface<PastedLineCase> {};

TEST_P(PastedLineForms, OpenFilledWithTheFocusOnExecute) {
    const PastedLineCase& c = GetParam();
    std::vector<ScreenRows> screens;
    std::vector<std::uint8_t> executeAttribute;
    setBeforeKeyReadHook([&] {
        screens.push_back(captureScreen());
        executeAttribute.push_back(attributeAt(c.executeColumn, c.executeRow));
    });
    const int status = typeIntoForms({ENTER, ENTER}, c.afterRun, {"--mpc", c.line});
    setBeforeKeyReadHook({});
    ASSERT_EQ(status, 0);
    ASSERT_GE(screens.size(), 3u);
    const ScreenRows& form = screens[1];  // the first key read after the title's
    EXPECT_NE(form[c.executeRow].find("Execute Calculation"), std::string::npos) << form[c.executeRow];
    EXPECT_EQ(executeAttribute[1], attribute(0, 7));
    for (const auto& [row, text] : c.filled) EXPECT_NE(form[row].find(text), std::string::npos) << form[row];
    const std::string file = readFile(c.file);
    ASSERT_EQ(file.size(), STR_HEADER + STR_RECORD * 60 + STR_CLOSING);
    EXPECT_EQ(labelOf(file, 0), c.firstLabel);
}

INSTANTIATE_TEST_SUITE_P(
    , PastedLineForms,
    ::testing::Values(
        PastedLineCase{"MinorPlanet", CERES, 16, 17, {ENTER, ENTER, TAB, TAB, ENTER}, "Asteroid.str",
                       "(1) Ceres  1 Mar 2024",
                       {{3, "[(1) Ceres          ]"},
                        {5, "[2025] yr   [May] month"},
                        {5, "[5.000000] day"},
                        {6, "[188.70269] degrees"},
                        {7, "[0.0794013]"},
                        {8, "[2.7660512] A.U."},
                        {9, "[10.587800]"},
                        {10, "[80.252210]"},
                        {11, "[73.273430]"},
                        {12, "H  [3.34]   G  [0.15]"}}},
        // The comet form shows k as 2.5 times the line's K.
        PastedLineCase{"Comet", HALLEY, 15, 16, {ENTER, ENTER, TAB, ENTER}, "Comet.str", "1P/Halley  1 Mar 2024",
                       {{3, "[1P/Halley          ]"},
                        {5, "[1986] yr  [Feb] month"},
                        {5, "[9.458900] day"},
                        {7, "[0.5746000] A.U."},
                        {11, "g  [4.00]   k  [15.0]"}}}),
    [](const ::testing::TestParamInfo<PastedLineCase>& info) { return info.param.label; });

TEST_F(CliTest, BadMpcLineEndsBeforeTheScreenIsTaken) {
    // The counter is global and must start from zero for this test.
    takenTerminals = 0;
    // Passed in place of the fixture's headless platform, which has no function here and could not
    // show a call.
    const ShellPlatform platform{takeTerminalForTest, nullptr, installed.path().c_str()};
    // Column 90 lies before the semi-major axis, so the whole field is missing and the refusal can
    // name it.
    CliResult result = velorbis({"--mpc", cutAfter(CERES, 90)}, &platform);
    EXPECT_EQ(result.status, 2);
    // The line is checked first, so the message reaches an ordinary terminal and not one already
    // switched to full screen.
    EXPECT_EQ(takenTerminals, 0);
    EXPECT_EQ(result.err, "velorbis: --mpc: the line ends at column 90, too short for columns 93-103 (semi-major "
                          "axis a)\n");
}

}  // namespace
