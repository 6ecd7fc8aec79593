// Opening the theory files for a run: regular files only, never blocking on
// a FIFO, and each failure named for the file and what it is.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <ctime>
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

// The Earth's record is kept between runs while both files are the ones it
// was read from. The folder links to the program's own files, which changed
// long ago; each case then changes one link as a user might change a file
// between two runs, and the next load must see what a first load would.
TEST(TheoryFiles, TheKeptEarthRecordIsGivenOnlyWhileTheFilesAreUnchanged) {
    const std::string data = VELORBIS_SOURCE_DIR "/data/";
    struct stat info {};
    for (const char* name : {"PLANETS.NDX", "PLANETS.DAT"})
        if (stat((data + name).c_str(), &info) != 0 || info.st_ctime + 10 > time(nullptr))
            GTEST_SKIP() << "the program's data files changed moments ago";
    const TheoryRecordLoad fresh = TheoryFiles(data).loadRecord(0);
    ASSERT_TRUE(fresh.record);

    struct Case {
        const char* what;
        void (*change)(const std::string& folder, const std::string& data);
        TheoryProblem::Kind kind;
        bool kept;
    };
    const Case cases[] = {
        {"nothing changed", [](const std::string&, const std::string&) {}, TheoryProblem::Kind::None, true},
        {"the terms cut short",
         [](const std::string& folder, const std::string& data) {
             std::filesystem::copy_file(data + "PLANETS.DAT", folder + "short.dat");
             std::filesystem::resize_file(folder + "short.dat", 1000);
             std::filesystem::remove(folder + "PLANETS.DAT");
             std::filesystem::create_symlink(folder + "short.dat", folder + "PLANETS.DAT");
         },
         TheoryProblem::Kind::Damaged, false},
        {"the terms removed",
         [](const std::string& folder, const std::string&) { std::filesystem::remove(folder + "PLANETS.DAT"); },
         TheoryProblem::Kind::Missing, false},
        {"the index a FIFO",
         [](const std::string& folder, const std::string&) {
             std::filesystem::remove(folder + "PLANETS.NDX");
             mkfifo((folder + "PLANETS.NDX").c_str(), 0644);
         },
         TheoryProblem::Kind::NotRegularFile, false},
        {"the index replaced by an equal copy",
         [](const std::string& folder, const std::string& data) {
             std::filesystem::remove(folder + "PLANETS.NDX");
             std::filesystem::copy_file(data + "PLANETS.NDX", folder + "PLANETS.NDX");
         },
         TheoryProblem::Kind::None, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TemporaryFolder folder;
        for (const char* name : {"PLANETS.NDX", "PLANETS.DAT"})
            std::filesystem::create_symlink(data + name, folder.prefix() + name);
        const TheoryFiles theory(folder.prefix());
        const TheoryRecordLoad first = theory.loadRecord(0);
        ASSERT_TRUE(first.record);
        c.change(folder.prefix(), data);

        const TheoryRecordLoad again = theory.loadRecord(0);
        EXPECT_EQ(again.problem.kind, c.kind) << describeTheoryProblem(again.problem);
        EXPECT_EQ(again.record == first.record, c.kept);
        if (again.record) {
            const TheoryColumns columns = again.record->columns();
            const TheoryColumns expected = fresh.record->columns();
            ASSERT_EQ(again.record->termCount(), fresh.record->termCount());
            const std::size_t n = static_cast<std::size_t>(fresh.record->termCount());
            EXPECT_EQ(std::memcmp(columns.amplitude, expected.amplitude, n * sizeof(double)), 0);
            EXPECT_EQ(std::memcmp(columns.phase, expected.phase, n * sizeof(double)), 0);
            EXPECT_EQ(std::memcmp(columns.frequency, expected.frequency, n * sizeof(double)), 0);
        }
    }
}

// Files that changed moments before they were read may change again within
// the same tick of their timestamps: they are read again every time.
TEST(TheoryFiles, FilesThatJustChangedAreReadEveryTime) {
    TemporaryFolder folder;
    folder.writeDataFiles();
    const TheoryFiles theory(folder.prefix());
    const TheoryRecordLoad first = theory.loadRecord(0);
    const TheoryRecordLoad second = theory.loadRecord(0);
    ASSERT_TRUE(first.record && second.record);
    EXPECT_NE(first.record, second.record);
}

}  // namespace
