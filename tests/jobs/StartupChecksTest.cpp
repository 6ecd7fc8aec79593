#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "system/DeviceError.h"
#include "system/FileFaults.h"
#include "console/Headless.h"
#include "forms/FieldBuffers.h"
#include "support/ScreenSupport.h"
#include "jobs/DataFolderFixture.h"
#include "jobs/DataFolders.h"
#include "jobs/JobSettings.h"
#include "jobs/StartupChecks.h"

namespace {

class StartupChecksTest : public ::testing::Test {
protected:
    void SetUp() override {
        startHeadlessScreen();
        ASSERT_TRUE(allocFieldBuffers());
        ioErrorFlag = 0;
        setBeforeKeyReadHook([this] { screenAtKey.push_back(captureScreen()); });
    }
    void TearDown() override {
        setBeforeKeyReadHook({});
        clearFileFaults();
        releaseFieldBuffers();
    }

    StartupFailure start(const std::vector<std::string>& folders) {
        InFolder inside(work.path());
        result = initJobSettings(2024, 3, 5, folders);
        return result.failure;
    }

    StartupResult result;

    TemporaryFolder work;  // the working directory of the check
    std::vector<ScreenRows> screenAtKey;
};

TEST_F(StartupChecksTest, MissingIndexFileShowsItsBoxAndStopsThere) {
    TemporaryFolder other;
    other.writeTermsFile();
    work.writeTermsFile();
    queueKeys({0, 59});  // an extended key dismisses the box, both codes consumed
    EXPECT_EQ(start({"", other.prefix()}), StartupFailure::MissingIndexFile);
    EXPECT_EQ(queuedKeyCount(), 0u);
    ASSERT_EQ(screenAtKey.size(), 2u);
    const ScreenRows& box = screenAtKey[0];
    EXPECT_EQ(box[5].substr(7 * 1, 3), "╔");
    const std::string margin(14, ' ');
    EXPECT_NE(box[6].find("║" + margin + "Cannot find PLANETS.NDX !!!" + margin + "║"), std::string::npos);
    EXPECT_NE(box[7].find("║ PLANETS.NDX must be in the same directory as VELORBIS ║"), std::string::npos);
    // The box is gone afterwards and the job defaults are in place.
    EXPECT_EQ(captureScreen()[6], std::string(80, ' '));
    EXPECT_STREQ(planetJob.fileName, "plan2024.str");
}

TEST_F(StartupChecksTest, MissingTermsFileShowsTheSecondBox) {
    work.writeIndexFile();
    queueKeys({13});
    EXPECT_EQ(start({""}), StartupFailure::MissingTermsFile);
    ASSERT_EQ(screenAtKey.size(), 1u);
    EXPECT_NE(screenAtKey[0][6].find("Cannot find PLANETS.DAT !!!"), std::string::npos);
    EXPECT_NE(screenAtKey[0][7].find("PLANETS.DAT must be in the same directory as VELORBIS"), std::string::npos);
}

TEST_F(StartupChecksTest, BothFilesMustBeInOneFolder) {
    TemporaryFolder other;
    work.writeIndexFile();
    other.writeTermsFile();
    queueKeys({13});
    EXPECT_EQ(start({"", other.prefix()}), StartupFailure::MissingTermsFile);
}

TEST_F(StartupChecksTest, WorkingDirectoryComesFirstThenTheOtherFolders) {
    TemporaryFolder second;
    TemporaryFolder third;
    second.writeIndexFile();  // incomplete: passed over
    third.writeDataFiles();
    EXPECT_EQ(start({"", second.prefix(), third.prefix()}), StartupFailure::None);
    EXPECT_TRUE(screenAtKey.empty());
    // The theory reads from the folder that holds both.
    EXPECT_EQ(result.theory.folder(), third.prefix());
    EXPECT_NE(result.theory.loadRecord(3).record, nullptr);
}

TEST_F(StartupChecksTest, FilesInTheWorkingDirectoryNeedNoPrefix) {
    work.writeDataFiles();
    TemporaryFolder decoy;
    EXPECT_EQ(start({"", decoy.prefix()}), StartupFailure::None);
    InFolder inside(work.path());
    EXPECT_EQ(result.theory.folder(), "");
    EXPECT_NE(result.theory.loadRecord(0).record, nullptr);
}

// A data file that cannot be used is passed over as if missing: the box
// stays the one of a missing file, the reasons say what the file is.
TEST_F(StartupChecksTest, UnusableFilesAreReportedForWhatTheyAre) {
    std::filesystem::create_directory(work.path() + "/PLANETS.NDX");
    TemporaryFolder other;
    other.writeIndexFile();
    queueKeys({13});
    EXPECT_EQ(start({"", other.prefix()}), StartupFailure::MissingTermsFile);
    EXPECT_NE(screenAtKey.at(0)[6].find("Cannot find PLANETS.DAT !!!"), std::string::npos);
    EXPECT_EQ(result.reasons, (std::vector<std::string>{
                                  "PLANETS.NDX in the working directory is not a regular file (a directory)",
                                  "Cannot find PLANETS.DAT !!!",
                                  "PLANETS.DAT must be beside PLANETS.NDX in the working directory or " +
                                      other.prefix() + " (searched in that order)"}));
}

TEST_F(StartupChecksTest, FilesInDifferentFoldersAreToldSo) {
    TemporaryFolder other;
    work.writeIndexFile();
    other.writeTermsFile();
    queueKeys({13});
    EXPECT_EQ(start({"", other.prefix()}), StartupFailure::MissingTermsFile);
    EXPECT_EQ(result.reasons.at(0), "PLANETS.NDX is in the working directory but PLANETS.DAT in " + other.prefix() +
                                        "; both must be in the same folder");
}

TEST_F(StartupChecksTest, AMissingFileIsNamedWithTheSearchOrder) {
    queueKeys({13});
    EXPECT_EQ(start({"", "/nowhere/a/", "/nowhere/b/"}), StartupFailure::MissingIndexFile);
    EXPECT_EQ(result.reasons,
              (std::vector<std::string>{"Cannot find PLANETS.NDX !!!",
                                        "PLANETS.NDX must be in the working directory, /nowhere/a/ or /nowhere/b/ "
                                        "(searched in that order)"}));
}

TEST(DataFolders, BesideTheExecutableThenWhereItWasBuiltFor) {
    const struct {
        const char* executable;
        const char* builtFor;
        std::vector<std::string> folders;
    } cases[] = {
        {"/opt/moved/bin/velorbis", "/usr/local/share/velorbis", {"/opt/moved/share/velorbis/", "/usr/local/share/velorbis/"}},
        // Installed where it was built for: the folder once.
        {"/usr/bin/velorbis", "/usr/share/velorbis", {"/usr/share/velorbis/"}},
        {"/usr/bin/velorbis", "/usr/share/velorbis/", {"/usr/share/velorbis/"}},
        {"/home/me/velorbis/build/velorbis", "/usr/local/share/velorbis",
         {"/home/me/velorbis/share/velorbis/", "/usr/local/share/velorbis/"}},
        {"/usr/local/sbin/../bin/velorbis", "/usr/local/share/velorbis", {"/usr/local/share/velorbis/"}},
        {"", "/usr/share/velorbis", {"/usr/share/velorbis/"}},
        {"/opt/moved/bin/velorbis", "", {"/opt/moved/share/velorbis/"}},
    };
    for (const auto& c : cases) EXPECT_EQ(installedDataFolders(c.executable, c.builtFor), c.folders) << c.executable;

    EnvironmentVariable data("VELORBIS_DATA", "/opt/velorbis-data");
    const std::vector<std::string> searched =
        dataFolderSearchList(installedDataFolders("/opt/moved/bin/velorbis", "/usr/share/velorbis"));
    EXPECT_EQ(searched, (std::vector<std::string>{"", "/opt/velorbis-data/", "/opt/moved/share/velorbis/",
                                                  "/usr/share/velorbis/"}));
    EXPECT_EQ(dataFoldersText(searched, ", then "),
              "the working directory, then /opt/velorbis-data/, then /opt/moved/share/velorbis/, then "
              "/usr/share/velorbis/");
}

TEST(DataFolders, WorkingDirectoryThenEnvironmentThenInstalled) {
    {
        EnvironmentVariable data("VELORBIS_DATA", "/opt/velorbis-data");
        EXPECT_EQ(dataFolderSearchList("/usr/share/velorbis"),
                  (std::vector<std::string>{"", "/opt/velorbis-data/", "/usr/share/velorbis/"}));
    }
    {
        EnvironmentVariable data("VELORBIS_DATA", nullptr);
        EXPECT_EQ(dataFolderSearchList("/usr/share/velorbis/"), (std::vector<std::string>{"", "/usr/share/velorbis/"}));
    }
    {
        EnvironmentVariable data("VELORBIS_DATA", "");
        EXPECT_EQ(dataFolderSearchList(nullptr), (std::vector<std::string>{""}));
    }
}

}  // namespace
