// The file layer: device errors set ioErrorFlag and fail the call, never more.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "system/DeviceError.h"
#include "system/FileFaults.h"
#include "system/FileIO.h"
#include "system/TemporaryFiles.h"
#include "runs/RunFolder.h"

namespace fs = std::filesystem;

namespace {

using FileLayer = RunFolder;

TEST_F(FileLayer, WriteSeekReadRoundTrip) {
    FileHandle* out = openForWriting("data.bin");
    ASSERT_NE(out, nullptr);
    EXPECT_TRUE(writeBlock(out, "0123456789", 10));
    EXPECT_TRUE(closeFile(out));

    FileHandle* in = openForReading("data.bin");
    ASSERT_NE(in, nullptr);
    char block[4] = {};
    EXPECT_TRUE(seekTo(in, 6));
    EXPECT_TRUE(readBlock(in, block, 4));
    EXPECT_EQ(std::string(block, 4), "6789");
    EXPECT_TRUE(closeFile(in));
    EXPECT_EQ(ioErrorFlag, 0);
}

TEST_F(FileLayer, OpenForWritingReplacesAnExistingFile) {
    writeFile("old.str", "a much longer old content");
    FileHandle* out = openForWriting("old.str");
    ASSERT_NE(out, nullptr);
    EXPECT_TRUE(writeBlock(out, "new", 3));
    EXPECT_TRUE(closeFile(out));
    EXPECT_EQ(readFile("old.str"), "new");
}

TEST_F(FileLayer, PartialWritesAreFinishedByTheLayer) {
    limitWriteChunk(3);
    std::string block(72, '\0');
    for (std::size_t i = 0; i < block.size(); ++i) {
        block[i] = static_cast<char>(i * 5);
    }
    FileHandle* out = openForWriting("rec.str");
    ASSERT_NE(out, nullptr);
    EXPECT_TRUE(writeBlock(out, block.data(), block.size()));
    EXPECT_TRUE(closeFile(out));
    EXPECT_EQ(readFile("rec.str"), block);
    EXPECT_EQ(ioErrorFlag, 0);
}

struct FaultCase {
    const char* name;
    FileOperation operation;
    int error;
};

TEST_F(FileLayer, AnInjectedDeviceErrorSetsTheFlagAndFailsOnlyThatCall) {
    const FaultCase cases[] = {
        {"disc full on write", FileOperation::Write, ENOSPC},
        {"read-only disc on write", FileOperation::Write, EROFS},
        {"I/O error on read", FileOperation::Read, EIO},
        {"I/O error on seek", FileOperation::Seek, EIO},
        {"I/O error on close", FileOperation::Close, EIO},
    };
    writeFile("in.bin", "abcdefgh");
    for (const FaultCase& c : cases) {
        ioErrorFlag = 0;
        injectFileFault(c.operation, 2, c.error);  // the second call of its kind
        const bool writing = c.operation == FileOperation::Write;
        FileHandle* file = writing ? openForWriting("out.bin") : openForReading("in.bin");
        ASSERT_NE(file, nullptr) << c.name;
        char block[2] = {'x', 'y'};
        auto once = [&] {
            switch (c.operation) {
                case FileOperation::Write: return writeBlock(file, block, 2);
                case FileOperation::Read: return readBlock(file, block, 2);
                case FileOperation::Seek: return seekTo(file, 2);
                default: return true;
            }
        };
        if (c.operation == FileOperation::Close) {
            FileHandle* other = openForReading("in.bin");
            EXPECT_TRUE(closeFile(other)) << c.name;
            EXPECT_EQ(ioErrorFlag, 0) << c.name;
            EXPECT_FALSE(closeFile(file)) << c.name;  // still released: no leak
        } else {
            EXPECT_TRUE(once()) << c.name;
            EXPECT_EQ(ioErrorFlag, 0) << c.name;
            EXPECT_FALSE(once()) << c.name;
            EXPECT_TRUE(once()) << c.name << ": only the chosen call fails";
            EXPECT_TRUE(closeFile(file)) << c.name;
        }
        EXPECT_EQ(ioErrorFlag, 1) << c.name;
        EXPECT_EQ(lastDeviceError(), c.error) << c.name;
    }
}

TEST_F(FileLayer, RealSystemFailuresSetTheFlag) {
    // A full device: every write is refused with ENOSPC.
    FileHandle* full = openForWriting("/dev/full");
    ASSERT_NE(full, nullptr);
    EXPECT_FALSE(writeBlock(full, "x", 1));
    EXPECT_EQ(ioErrorFlag, 1);
    EXPECT_EQ(lastDeviceError(), ENOSPC);
    closeFile(full);

    ioErrorFlag = 0;
    fs::create_directory("adir");
    FileHandle* directory = openForReading("adir");
    ASSERT_NE(directory, nullptr);
    char byte;
    EXPECT_FALSE(readBlock(directory, &byte, 1));  // EISDIR
    EXPECT_EQ(ioErrorFlag, 1);
    closeFile(directory);

    ioErrorFlag = 0;
    writeFile("in.bin", "abc");
    FileHandle* in = openForReading("in.bin");
    EXPECT_FALSE(seekTo(in, -1));
    EXPECT_EQ(ioErrorFlag, 1);
    closeFile(in);
}

TEST_F(FileLayer, AShortReadFailsWithoutRaisingTheFlag) {
    writeFile("short.bin", "abc");
    FileHandle* in = openForReading("short.bin");
    ASSERT_NE(in, nullptr);
    char block[8];
    EXPECT_FALSE(readBlock(in, block, 8));
    EXPECT_EQ(ioErrorFlag, 0);
    EXPECT_TRUE(seekTo(in, 100));  // past the end is allowed, reading there is short
    EXPECT_FALSE(readBlock(in, block, 1));
    EXPECT_EQ(ioErrorFlag, 0);
    closeFile(in);
}

TEST_F(FileLayer, AMissingFileIsNoDeviceErrorButAnInjectedOpenFaultIs) {
    EXPECT_EQ(openForReading("PLANETS.NDX"), nullptr);
    EXPECT_EQ(openForWriting("nofolder/x.str"), nullptr);
    EXPECT_EQ(ioErrorFlag, 0);
    injectFileFault(FileOperation::Open, 1, EIO);
    writeFile("there.bin", "x");
    EXPECT_EQ(openForReading("there.bin"), nullptr);
    EXPECT_EQ(ioErrorFlag, 1);
}

TEST_F(FileLayer, BackslashSeparatesFoldersAndADrivePrefixNamesNoFolder) {
    fs::create_directory("sub");
    FileHandle* out = openForWriting("sub\\plan2024.str");
    ASSERT_NE(out, nullptr);
    EXPECT_TRUE(closeFile(out));
    EXPECT_TRUE(fs::exists("sub/plan2024.str"));
    FileHandle* in = openForReading(".\\sub\\plan2024.str");
    ASSERT_NE(in, nullptr);
    closeFile(in);
    EXPECT_EQ(openForWriting("C:\\plan2024.str"), nullptr);
    EXPECT_EQ(ioErrorFlag, 0);
    EXPECT_TRUE(renameFile("sub\\plan2024.str", "sub\\p.str"));
    EXPECT_TRUE(deleteFile("sub\\p.str"));
    EXPECT_FALSE(fs::exists("sub/p.str"));
    EXPECT_FALSE(deleteFile("sub\\p.str"));
}

TEST_F(FileLayer, RenameReplacesAnExistingTarget) {
    writeFile("new.tmp", "new");
    writeFile("final.str", "old");
    EXPECT_TRUE(renameFile("new.tmp", "final.str"));
    EXPECT_EQ(readFile("final.str"), "new");
    EXPECT_FALSE(fs::exists("new.tmp"));
    EXPECT_FALSE(renameFile("absent.tmp", "final.str"));
    EXPECT_EQ(readFile("final.str"), "new");
}

TEST_F(FileLayer, SameFileFollowsSpellingsAndLinks) {
    fs::create_directory("sub");
    writeFile("sub/a.str", "a");
    writeFile("b.str", "b");
    fs::create_symlink("sub/a.str", "link.str");
    EXPECT_TRUE(sameFile("sub\\a.str", "./sub/../sub/a.str"));
    EXPECT_TRUE(sameFile("link.str", "sub/a.str"));
    EXPECT_FALSE(sameFile("sub/a.str", "b.str"));
    EXPECT_FALSE(sameFile("missing.str", "missing.str"));
    EXPECT_FALSE(sameFile("b.str", "missing.str"));
}

TEST_F(FileLayer, TemporaryFileBesideTheTargetRenamesOntoIt) {
    fs::create_directory("out");
    writeFile("out/Comet.str", "old");
    std::string temporary;
    FileHandle* file = openTemporaryBeside("out\\Comet.str", temporary);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(fs::path(temporary).parent_path(), fs::path("out"));
    EXPECT_EQ(readFile("out/Comet.str"), "old");  // untouched until the rename
    EXPECT_TRUE(writeBlock(file, "new", 3));
    EXPECT_TRUE(closeFile(file));

    const mode_t mask = umask(0);
    umask(mask);
    struct stat info {};
    ASSERT_EQ(stat(temporary.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0666u & ~mask);  // not mkstemp's private 0600

    EXPECT_TRUE(renameFile(temporary.c_str(), "out\\Comet.str"));
    EXPECT_EQ(readFile("out/Comet.str"), "new");
    EXPECT_EQ(fs::directory_iterator("out")->path().filename(), "Comet.str");

    std::string second;
    FileHandle* inMissingFolder = openTemporaryBeside("nowhere/Comet.str", second);
    EXPECT_EQ(inMissingFolder, nullptr);
}

TEST_F(FileLayer, TerminationSignalsRemoveATemporaryFileBeingWritten) {
    // Forked without re-running the binary, so the child works in this folder.
    GTEST_FLAG_SET(death_test_style, "fast");
    for (int signal : {SIGTERM, SIGUSR1, SIGALRM, SIGXFSZ, SIGRTMIN}) {
        EXPECT_EXIT(
            {
                std::string temporary;
                FileHandle* file = openTemporaryBeside("plan2024.str", temporary);
                if (file == nullptr || !writeBlock(file, "partial", 7)) {
                    std::_Exit(3);
                }
                std::raise(signal);
                std::_Exit(4);  // not reached: the signal ends the process
            },
            ::testing::KilledBySignal(signal), "")
            << signal;
        EXPECT_TRUE(entries().empty()) << signal;
    }
}

// Where the file system can hold a file without a name, the replacement has
// none until it is complete; the old file is there under its name all along.
TEST_F(FileLayer, AReplacementIsNamedOnlyWhenCommitted) {
    const int probe = open(".", O_TMPFILE | O_WRONLY, 0600);
    if (probe < 0) GTEST_SKIP() << "this file system has no unnamed files: " << std::strerror(errno);
    close(probe);
    writeFile("Comet.str", "old");
    FileHandle* file = openReplacement("Comet.str");
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(writeBlock(file, "new", 3));
    EXPECT_EQ(entries(), std::vector<std::string>{"Comet.str"});
    EXPECT_TRUE(commitReplacement(file));
    EXPECT_EQ(readFile("Comet.str"), "new");
    EXPECT_EQ(entries(), std::vector<std::string>{"Comet.str"});

    FileHandle* discarded = openReplacement("Comet.str");
    ASSERT_NE(discarded, nullptr);
    EXPECT_TRUE(writeBlock(discarded, "newer", 5));
    discardReplacement(discarded);
    EXPECT_EQ(readFile("Comet.str"), "new");
    EXPECT_EQ(entries(), std::vector<std::string>{"Comet.str"});
}

// The descriptors of this process and what they lead to.
std::vector<std::string> openDescriptors() {
    std::vector<std::string> targets;
    for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        targets.push_back(fs::read_symlink(entry.path(), error).string());
    }
    return targets;
}

// A replacement holds the file it replaces until the commit hands it over
// or lets it go; whichever way it ends, no descriptor is left open, and the
// one handed over is the old file, no longer under any name.
TEST_F(FileLayer, TheReplacedFileIsHeldUntilItIsLetGo) {
    const std::size_t before = openDescriptors().size();
    struct Case {
        const char* what;
        bool existing;
        bool keep;
        bool failClose;
    };
    for (const Case c : {Case{"kept", true, true, false}, Case{"freed at once", true, false, false},
                         Case{"no old file", false, true, false}, Case{"close fails", true, true, true}}) {
        SCOPED_TRACE(c.what);
        fs::remove("Comet.str");
        if (c.existing) writeFile("Comet.str", "old");
        FileHandle* file = openReplacement("Comet.str");
        ASSERT_NE(file, nullptr);
        EXPECT_TRUE(writeBlock(file, "new", 3));
        if (c.failClose) injectFileFault(FileOperation::Close, 1, EIO);
        ReplacedFile replaced;
        EXPECT_EQ(commitReplacement(file, c.keep ? &replaced : nullptr), !c.failClose);
        EXPECT_EQ(readFile("Comet.str"), c.failClose ? "old" : "new");
        EXPECT_EQ(static_cast<bool>(replaced), c.existing && c.keep && !c.failClose);
        if (replaced) {
            const std::vector<std::string> open = openDescriptors();
            EXPECT_EQ(open.size(), before + 1);
            EXPECT_EQ(std::count(open.begin(), open.end(), (fs::path(folder_) / "Comet.str").string() + " (deleted)"), 1);
        }
        replaced.release();
        EXPECT_EQ(openDescriptors().size(), before);
        EXPECT_EQ(entries(), std::vector<std::string>{"Comet.str"});
        ioErrorFlag = 0;
    }

    writeFile("Comet.str", "old");
    FileHandle* discarded = openReplacement("Comet.str");
    ASSERT_NE(discarded, nullptr);
    discardReplacement(discarded);
    EXPECT_EQ(openDescriptors().size(), before);
}

TEST_F(FileLayer, ARenamedTemporaryIsNoLongerRemovedBySignals) {
    // Forked without re-running the binary, so the child works in this folder.
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(
        {
            std::string temporary;
            FileHandle* file = openTemporaryBeside("plan2024.str", temporary);
            if (file == nullptr || !closeFile(file) || !renameFile(temporary.c_str(), "plan2024.str")) {
                std::_Exit(3);
            }
            // A new file under the old temporary name is someone else's.
            std::ofstream(temporary) << "keep";
            std::raise(SIGTERM);
            std::_Exit(4);
        },
        ::testing::KilledBySignal(SIGTERM), "");
    EXPECT_EQ(entries().size(), 2u);
}

}  // namespace
