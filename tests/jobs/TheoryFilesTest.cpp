// Opening the theory files for a run: regular files only, never blocking on
// a FIFO, and each failure named for the file and what it is.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "jobs/DataFolderFixture.h"
#include "jobs/TheoryFiles.h"

namespace {

TEST(TheoryFiles, EachFileThatCannotBeUsedIsNamedForWhatItIs) {
    struct Case {
        const char* name;
        void (*make)(const std::string& folder);
        TheoryProblem::Kind kind;
        std::string text;
    };
    const Case cases[] = {
        {"both there", [](const std::string&) {}, TheoryProblem::Kind::None, ""},
        {"the terms a FIFO",
         [](const std::string& folder) {
             std::filesystem::remove(folder + "PLANETS.DAT");
             mkfifo((folder + "PLANETS.DAT").c_str(), 0644);
         },
         TheoryProblem::Kind::NotRegularFile, "PLANETS.DAT is not a regular file (a FIFO)"},
        {"the index a directory",
         [](const std::string& folder) {
             std::filesystem::remove(folder + "PLANETS.NDX");
             std::filesystem::create_directory(folder + "PLANETS.NDX");
         },
         TheoryProblem::Kind::NotRegularFile, "PLANETS.NDX is not a regular file (a directory)"},
        {"the terms missing", [](const std::string& folder) { std::filesystem::remove(folder + "PLANETS.DAT"); },
         TheoryProblem::Kind::Missing, "PLANETS.DAT cannot be found (No such file or directory)"},
        {"both missing",
         [](const std::string& folder) {
             std::filesystem::remove(folder + "PLANETS.DAT");
             std::filesystem::remove(folder + "PLANETS.NDX");
         },
         TheoryProblem::Kind::BothMissing,
         "neither PLANETS.NDX nor PLANETS.DAT can be opened (No such file or directory)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryFolder folder;
        folder.writeDataFiles();
        c.make(folder.prefix());

        const TheoryRecordLoad loaded = TheoryFiles(folder.prefix()).loadRecord(3);

        EXPECT_EQ(loaded.problem.kind, c.kind);
        EXPECT_EQ(describeTheoryProblem(loaded.problem), c.text);
        EXPECT_EQ(loaded.record == nullptr, c.kind != TheoryProblem::Kind::None);
        if (c.kind != TheoryProblem::Kind::None) {
            EXPECT_TRUE(loaded.problem.atOpening);
        }
    }
}

TEST(TheoryFiles, AnUnreadableFileIsReportedWithTheSystemsReason) {
    if (geteuid() == 0) GTEST_SKIP() << "root reads a file of any mode; the program test runs this as another user";
    TemporaryFolder folder;
    folder.writeDataFiles();
    chmod((folder.prefix() + "PLANETS.NDX").c_str(), 0);

    const TheoryRecordLoad loaded = TheoryFiles(folder.prefix()).loadRecord(0);

    EXPECT_EQ(loaded.problem.kind, TheoryProblem::Kind::Unreadable);
    EXPECT_EQ(describeTheoryProblem(loaded.problem), "PLANETS.NDX cannot be read: Permission denied");
}

TEST(TheoryFiles, SeveralRecordsMakeOneTheory) {
    TemporaryFolder folder;
    folder.writeDataFiles();
    const PlanetTheoryLoad loaded = TheoryFiles(folder.prefix()).load({0, 3, 8});
    ASSERT_FALSE(loaded.problem) << describeTheoryProblem(loaded.problem);
    for (int record : {0, 3, 8}) EXPECT_TRUE(loaded.theory.holds(record)) << record;
    EXPECT_FALSE(loaded.theory.holds(4));
}

}  // namespace
