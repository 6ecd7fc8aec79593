// The files of one run take their names together: all of them, or, when the
// naming itself fails, exactly those the commit says.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "system/FileFaults.h"
#include "system/FileIO.h"
#include "runs/RunFolder.h"
#include "system/ReplacementGroup.h"
#include "system/Termination.h"

namespace {

namespace fs = std::filesystem;

class Group : public RunFolder {
protected:
    // Old contents: a position file, a table and a folder of two bodies.
    void SetUp() override {
        RunFolder::SetUp();
        writeFile("run.str", "old positions");
        writeFile("run.csv", "old table");
        fs::create_directory("bodies");
        writeFile("bodies/1.str", "old Ceres");
        writeFile("bodies/2.str", "old Pallas");
        fs::permissions("bodies/1.str", fs::perms(0640));
    }

    // Writes a position file, a table and, in the folder, 1.str and 3.str.
    void fill(ReplacementGroup& group, const std::string& folder = "bodies") {
        FileHandle* positions = group.addFile("run.str");
        ASSERT_NE(positions, nullptr);
        ASSERT_TRUE(writeBlock(positions, "new positions", 13));
        std::string refusal;
        StagedFolder* bodies = group.addFolder(folder, refusal);
        ASSERT_NE(bodies, nullptr) << refusal;
        for (const char* name : {"1.str", "3.str"}) {
            bool taken = false;
            int error = 0;
            FileHandle* file = bodies->create(name, taken, refusal, error);
            ASSERT_NE(file, nullptr) << name << refusal << error;
            ASSERT_TRUE(writeBlock(file, name, 5));
            ASSERT_TRUE(bodies->finish(file, error));
        }
        FileHandle* table = group.addFile("run.csv");
        ASSERT_NE(table, nullptr);
        ASSERT_TRUE(writeBlock(table, "new table", 9));
    }

    const std::vector<std::string> oldFolder{"bodies", "run.csv", "run.str"};
};

TEST_F(Group, NamesEveryFileOnlyWhenCommitted) {
    ReplacementGroup group;
    fill(group);
    EXPECT_EQ(readFile("run.str"), "old positions");
    EXPECT_EQ(readFile("run.csv"), "old table");
    EXPECT_EQ(readFile("bodies/1.str"), "old Ceres");
    EXPECT_FALSE(fs::exists("bodies/3.str"));

    const GroupCommit commit = group.commit();
    EXPECT_TRUE(commit.complete);
    ASSERT_EQ(commit.members.size(), 3u);
    EXPECT_EQ(commit.members[1].name, "bodies");
    EXPECT_EQ(commit.members[1].files, 2);
    EXPECT_EQ(commit.members[1].named, 2);
    EXPECT_EQ(readFile("run.str"), "new positions");
    EXPECT_EQ(readFile("run.csv"), "new table");
    EXPECT_EQ(readFile("bodies/1.str"), "1.str");
    EXPECT_EQ(readFile("bodies/2.str"), "old Pallas") << "a file the run does not write stays";
    EXPECT_EQ(readFile("bodies/3.str"), "3.str");
    EXPECT_EQ(fs::status("bodies/1.str").permissions(), fs::perms(0640)) << "a replaced file keeps its mode";
    EXPECT_EQ(entries(), oldFolder);
    EXPECT_EQ(entries("bodies"), (std::vector<std::string>{"1.str", "2.str", "3.str"}));
}

TEST_F(Group, ANewFolderAppearsWholeAndTakesTheModeOfAFolderMadeByMkdir) {
    ReplacementGroup group;
    fill(group, "fresh");
    EXPECT_FALSE(fs::exists("fresh"));
    ASSERT_TRUE(group.commit().complete);
    EXPECT_EQ(entries("fresh"), (std::vector<std::string>{"1.str", "3.str"}));
    const mode_t mask = umask(0);
    umask(mask);
    EXPECT_EQ(static_cast<mode_t>(fs::status("fresh").permissions()), 0777 & ~mask);
    EXPECT_EQ(entries(), (std::vector<std::string>{"bodies", "fresh", "run.csv", "run.str"}));
}

TEST_F(Group, AFolderNamedWithATrailingSlashIsThatFolder) {
    for (const char* name : {"fresh/", "bodies//"}) {
        SCOPED_TRACE(name);
        ReplacementGroup group;
        fill(group, name);
        ASSERT_TRUE(group.commit().complete);
    }
    EXPECT_EQ(entries("fresh"), (std::vector<std::string>{"1.str", "3.str"}));
    EXPECT_EQ(entries("bodies"), (std::vector<std::string>{"1.str", "2.str", "3.str"}));
    EXPECT_EQ(entries(), (std::vector<std::string>{"bodies", "fresh", "run.csv", "run.str"}));
}

// A failure before the naming, or no commit at all: every old file as it
// was and no new name anywhere.
TEST_F(Group, AFailureBeforeTheNamingChangesNoName) {
    struct Case {
        const char* what;
        void (*before)();
        bool commit;
    };
    for (const Case& c : {Case{"never committed", [] {}, false},
                          Case{"the table's close fails", [] { injectFileFault(FileOperation::Close, 2, ENOSPC); },
                               true}}) {
        SCOPED_TRACE(c.what);
        {
            ReplacementGroup group;
            fill(group);
            c.before();
            if (c.commit) {
                const GroupCommit commit = group.commit();
                EXPECT_FALSE(commit.complete);
                EXPECT_EQ(commit.failedName, "run.csv");
                EXPECT_EQ(commit.error, ENOSPC);
                for (const MemberCommit& member : commit.members) EXPECT_EQ(member.named, 0) << member.name;
            }
        }
        EXPECT_EQ(readFile("run.str"), "old positions");
        EXPECT_EQ(readFile("run.csv"), "old table");
        EXPECT_EQ(readFile("bodies/1.str"), "old Ceres");
        EXPECT_EQ(entries(), oldFolder);
        EXPECT_EQ(entries("bodies"), (std::vector<std::string>{"1.str", "2.str"}));
        clearFileFaults();
    }
}

// The naming fails at its nth step: the names before it are given, the
// others are not, and the commit says which.
TEST_F(Group, AFailureWhileNamingIsReportedExactly) {
    struct Case {
        int failingStep;  // 1: run.str, 2 and 3: the folder's files, 4: run.csv
        std::vector<long> named;
        const char* failedName;
    };
    for (const Case& c : {Case{1, {0, 0, 0}, "run.str"}, Case{3, {1, 1, 0}, ""}, Case{4, {1, 2, 0}, "run.csv"}}) {
        SCOPED_TRACE(c.failingStep);
        writeFile("run.str", "old positions");
        writeFile("run.csv", "old table");
        writeFile("bodies/1.str", "old Ceres");
        fs::remove("bodies/3.str");
        ReplacementGroup group;
        fill(group);
        injectFileFault(FileOperation::Name, c.failingStep, EIO);
        const GroupCommit commit = group.commit();
        EXPECT_FALSE(commit.complete);
        EXPECT_EQ(commit.error, EIO);
        ASSERT_EQ(commit.members.size(), 3u);
        for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(commit.members[i].named, c.named[i]) << i;
        // The folder's files are named in the order its listing gives them.
        if (*c.failedName != '\0') EXPECT_EQ(commit.failedName, c.failedName);
        else EXPECT_EQ(commit.failedName.rfind("bodies/", 0), 0u) << commit.failedName;
        EXPECT_EQ(readFile("run.str"), c.named[0] ? "new positions" : "old positions");
        EXPECT_EQ(readFile("run.csv"), "old table");
        const int newBodies = (readFile("bodies/1.str") == "1.str") + fs::exists("bodies/3.str");
        EXPECT_EQ(newBodies, c.named[1]);
        EXPECT_EQ(entries(), oldFolder) << "no hidden name is left";
        clearFileFaults();
    }
}

TEST_F(Group, AFolderRefusesWhatItCannotReplaceAndNamesItGaveAlready) {
    ReplacementGroup group;
    std::string refusal;
    EXPECT_EQ(group.addFolder("run.str", refusal), nullptr);
    EXPECT_EQ(refusal, "it is a regular file, not a folder");
    EXPECT_EQ(group.addFolder("none/bodies", refusal), nullptr);
    EXPECT_EQ(refusal, "No such file or directory");

    fs::create_directory("bodies/4.str");
    writeFile("elsewhere.str", "old Vesta");
    fs::create_symlink("../elsewhere.str", "bodies/5.str");
    StagedFolder* bodies = group.addFolder("bodies", refusal);
    ASSERT_NE(bodies, nullptr) << refusal;
    bool taken = false;
    int error = 0;
    EXPECT_EQ(bodies->create("4.str", taken, refusal, error), nullptr);
    EXPECT_EQ(refusal, "it is a directory, not a regular file");
    EXPECT_FALSE(taken);

    FileHandle* first = bodies->create("1.str", taken, refusal, error);
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(bodies->finish(first, error));
    EXPECT_EQ(bodies->create("1.str", taken, refusal, error), nullptr);
    EXPECT_TRUE(taken);
    EXPECT_EQ(error, EEXIST);

    FileHandle* throughLink = bodies->create("5.str", taken, refusal, error);
    ASSERT_NE(throughLink, nullptr) << refusal;
    ASSERT_TRUE(writeBlock(throughLink, "new Vesta", 9));
    ASSERT_TRUE(bodies->finish(throughLink, error));
    ASSERT_TRUE(group.commit().complete);
    EXPECT_EQ(readFile("elsewhere.str"), "new Vesta");
    EXPECT_TRUE(fs::is_symlink("bodies/5.str")) << "a link is written through and stays a link";
}

TEST_F(Group, ATerminationSignalBeforeTheNamingRemovesEveryNewFile) {
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(
        {
            ReplacementGroup group;
            fill(group, "fresh");
            std::raise(SIGTERM);
            std::_Exit(4);
        },
        ::testing::KilledBySignal(SIGTERM), "");
    EXPECT_EQ(entries(), oldFolder);
    EXPECT_EQ(entries("bodies"), (std::vector<std::string>{"1.str", "2.str"}));
}

// A signal that comes while the names are given takes effect after the last.
TEST_F(Group, ATerminationSignalWaitsForTheNamingToEnd) {
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(
        {
            deferTermination();
            std::raise(SIGTERM);
            writeFile("after-signal", "");
            endDeferredTermination();
            std::_Exit(4);
        },
        ::testing::KilledBySignal(SIGTERM), "");
    EXPECT_TRUE(fs::exists("after-signal"));
}

// The kernel's signal for a write past the file-size limit fails the write;
// it does not end the program.
TEST_F(Group, AWritePastTheFileSizeLimitFailsWithEFBIG) {
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(
        {
            rlimit limit{};
            limit.rlim_cur = limit.rlim_max = 4096;
            setrlimit(RLIMIT_FSIZE, &limit);
            FileHandle* file = openReplacement("run.str");
            const std::string block(8192, 'x');
            const bool written = writeBlock(file, block.data(), block.size());
            std::_Exit(!written && ioErrorFlag == 1 && lastDeviceError() == EFBIG ? 0 : 5);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(readFile("run.str"), "old positions");
}

}  // namespace
