#include <gtest/gtest.h>

#include <algorithm>

#include <ostream>

#include <string>
#include <vector>

#include "shell/ShellSupport.h"

namespace {

using ::testing::internal::CaptureStderr;
using ::testing::internal::CaptureStdout;
using ::testing::internal::GetCapturedStderr;
using ::testing::internal::GetCapturedStdout;

int terminalTaken = 0;
bool takeTerminalForTest() {
    ++terminalTaken;
    return true;
}
void giveBackTerminalForTest() { std::fputs("<terminal given back>\n", stderr); }

struct OptionCase {
    const char* name;
    std::vector<std::string> arguments;
    int status;
    const char* inStdout;  // "" for nothing
    const char* inStderr;
};

std::ostream& operator<<(std::ostream& out, const OptionCase& c) { return out << c.name; }

class OptionTest : public ::testing::TestWithParam<OptionCase> {};

TEST_P(OptionTest, AnswersWithoutTakingTheTerminal) {
    const OptionCase& c = GetParam();
    std::vector<std::string> arguments = c.arguments;
    arguments.insert(arguments.begin(), "velorbis");
    std::vector<char*> argv;
    for (std::string& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    terminalTaken = 0;
    // An installation moved to /opt/moved: its own share/velorbis comes first.
    const ShellPlatform platform{takeTerminalForTest, giveBackTerminalForTest, "/usr/share/velorbis", nullptr, nullptr,
                                 "/opt/moved/bin/velorbis"};

    CaptureStdout();
    CaptureStderr();
    const int status = runVelorbis(static_cast<int>(argv.size()) - 1, argv.data(), platform, TEST_TODAY);
    const std::string out = GetCapturedStdout();
    const std::string err = GetCapturedStderr();

    EXPECT_EQ(status, c.status);
    EXPECT_EQ(terminalTaken, 0);
    if (*c.inStdout) EXPECT_NE(out.find(c.inStdout), std::string::npos) << out;
    else EXPECT_EQ(out, "");
    if (*c.inStderr) EXPECT_NE(err.find(c.inStderr), std::string::npos) << err;
    else EXPECT_EQ(err, "");
}

INSTANTIATE_TEST_SUITE_P(
    Options, OptionTest,
    ::testing::Values(OptionCase{"help", {"--help"}, 0, "PLANETS.NDX and PLANETS.DAT", ""},
                      OptionCase{"helpShort", {"-h"}, 0, "Usage: velorbis", ""},
                      OptionCase{"helpNamesTheFolders", {"--help"}, 0,
                                 "then /opt/moved/share/velorbis/,\n  then /usr/share/velorbis/.\n", ""},
                      OptionCase{"helpNamesTheChartTool", {"--help"}, 0, "CELGRAPH; strchart draws such a file", ""},
                      OptionCase{"version", {"--version"}, 0, "velorbis ", ""},
                      OptionCase{"unknownOption", {"--bogus"}, 2, "", "Usage: velorbis"},
                      OptionCase{"unknownNamed", {"--bogus"}, 2, "", "'--bogus'"},
                      OptionCase{"argument", {"file.str"}, 2, "", "Usage: velorbis"},
                      OptionCase{"unknownAfterHelp", {"--help", "-x"}, 2, "", "'-x'"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MisspeltCommand, OneLineThenTheShortUsage) {
    char name[] = "velorbis";
    char command[] = "planet";
    char* argv[] = {name, command, nullptr};
    CaptureStdout();
    CaptureStderr();
    EXPECT_EQ(runVelorbis(2, argv, ShellPlatform{nullptr, nullptr, "/usr/share/velorbis"}, TEST_TODAY), 2);
    EXPECT_EQ(GetCapturedStdout(), "");
    const std::string err = GetCapturedStderr();
    const std::string first = "velorbis: unknown command \"planet\"; did you mean \"planets\"?\n";
    ASSERT_EQ(err.substr(0, first.size()), first) << err;
    const std::string usage = err.substr(first.size());
    EXPECT_EQ(usage.rfind("Usage: velorbis", 0), 0u) << usage;
    // The usage lines name every command; the keys and options stay in --help.
    for (const char* command : {"planets", "minor", "comet"}) EXPECT_NE(usage.find(command), std::string::npos);
    EXPECT_EQ(usage.find("Keys:"), std::string::npos) << usage;
    EXPECT_LE(std::count(usage.begin(), usage.end(), '\n'), 4) << usage;
}

TEST(Version, IsTheProjectVersion) {
    char name[] = "velorbis";
    char option[] = "--version";
    char* argv[] = {name, option, nullptr};
    CaptureStdout();
    EXPECT_EQ(runVelorbis(2, argv, ShellPlatform{nullptr, nullptr, ""}, TEST_TODAY), 0);
    const std::string out = GetCapturedStdout();
    EXPECT_TRUE(out.rfind("velorbis ", 0) == 0) << out;
    EXPECT_NE(out.find_first_of("0123456789"), std::string::npos) << out;
}

class StartupFailureTest : public ShellTest {};

TEST_F(StartupFailureTest, MissingIndexFileShowsItsBoxThenEndsWithStatusOneAndSaysWhy) {
    work.writeTermsFile();
    const ShellPlatform platform{takeTerminalForTest, giveBackTerminalForTest, installed.path().c_str()};
    CaptureStderr();
    const int status = runOn(platform, {ENTER});
    const std::string err = GetCapturedStderr();

    EXPECT_EQ(status, 1);
    EXPECT_EQ(queuedKeyCount(), 0u);
    ASSERT_EQ(screens.size(), 1u);  // the box's key; no title screen follows
    EXPECT_EQ(screens[0][5].substr(7 * 1, 3), "╔");
    EXPECT_NE(screens[0][6].find("Cannot find PLANETS.NDX !!!"), std::string::npos);
    EXPECT_NE(screens[0][7].find("PLANETS.NDX must be in the same directory as VELORBIS"), std::string::npos);
    // The message comes after the terminal is given back, so the user sees it.
    const std::size_t givenBack = err.find("<terminal given back>");
    const std::size_t message = err.find("Cannot find PLANETS.NDX !!!");
    ASSERT_NE(givenBack, std::string::npos);
    ASSERT_NE(message, std::string::npos);
    EXPECT_LT(givenBack, message);
    // On standard error the box's second line says where the search went.
    EXPECT_NE(err.find("PLANETS.NDX must be in the working directory or " + installed.path() +
                       "/ (searched in that order)"),
              std::string::npos)
        << err;
    EXPECT_EQ(err.find("PLANETS.DAT"), std::string::npos);
}

TEST_F(StartupFailureTest, MissingTermsFileEndsWithStatusOne) {
    work.writeIndexFile();
    CaptureStderr();
    EXPECT_EQ(run({ENTER}), 1);
    const std::string err = GetCapturedStderr();
    EXPECT_NE(err.find("Cannot find PLANETS.DAT !!!"), std::string::npos);
    ASSERT_EQ(screens.size(), 1u);
    EXPECT_NE(screens[0][6].find("Cannot find PLANETS.DAT !!!"), std::string::npos);
}

bool noMemoryForFieldBuffers() { return false; }

TEST_F(StartupFailureTest, NoMemoryForTheFieldBuffersEndsSilentlyOnAClearedScreen) {
    // No data files either: had the start-up gone on, their box would show.
    ShellPlatform platform{takeTerminalForTest, giveBackTerminalForTest, installed.path().c_str()};
    platform.allocateFieldBuffers = noMemoryForFieldBuffers;
    CaptureStderr();
    const int status = runOn(platform, {ENTER});
    const std::string err = GetCapturedStderr();

    EXPECT_NE(status, 0);
    EXPECT_TRUE(screens.empty());  // no box, no title screen: no key was awaited
    EXPECT_EQ(queuedKeyCount(), 1u);
    EXPECT_EQ(err, "<terminal given back>\n");
    for (int row = 1; row <= 25; ++row) EXPECT_EQ(screenRowUtf8(row), std::string(80, ' ')) << row;
    EXPECT_TRUE(autoWrap());
    clearQueuedKeys();
}

struct FolderCase {
    const char* name;
    bool inWork, inEnvironment, inInstalled;
    int status;
};

std::ostream& operator<<(std::ostream& out, const FolderCase& c) { return out << c.name; }

class DataFolderTest : public ShellTest, public ::testing::WithParamInterface<FolderCase> {};

TEST_P(DataFolderTest, FilesAreFoundInAnyOfTheFolders) {
    const FolderCase& c = GetParam();
    TemporaryFolder environment;
    if (c.inWork) work.writeDataFiles();
    if (c.inEnvironment) environment.writeDataFiles();
    if (c.inInstalled) installed.writeDataFiles();
    dataFolder = environment.path();
    CaptureStderr();
    const int status = run({ESC, ENTER});  // Esc ends at the title; Enter closes a box
    GetCapturedStderr();
    EXPECT_EQ(status, c.status);
    ASSERT_FALSE(screens.empty());
    const bool titleShown = screens[0][22].find("Press any key to continue or Esc to stop") != std::string::npos;
    EXPECT_EQ(titleShown, c.status == 0);
}

INSTANTIATE_TEST_SUITE_P(Folders, DataFolderTest,
                         ::testing::Values(FolderCase{"workingDirectory", true, false, false, 0},
                                           FolderCase{"environment", false, true, false, 0},
                                           FolderCase{"installed", false, false, true, 0},
                                           FolderCase{"nowhere", false, false, false, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
