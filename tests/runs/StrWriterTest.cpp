// Writing an STR file: only a complete, closed file ever appears under its
// name; every failure sets ioErrorFlag and leaves the folder as it was.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "system/DeviceError.h"
#include "system/FileFaults.h"
#include "runs/RunFolder.h"
#include "runs/StrFile.h"

namespace {

class StrWriter : public RunFolder {
protected:

    static PositionRecord record(int day) {
        return makePositionRecord("Mars", planetRunDateText(day, "Jan", 1995), 1.0, 0.1 * day, -0.1, 68);
    }
    // Header, two records and the closing block; false at the first failure.
    static bool writeWholeFile(const char* name) {
        StrOutput out;
        return writeStrHeader(out, name, PLANET_RUN_DESCRIPTION, 2, "") && writeStrRecord(out, record(1)) &&
               writeStrRecord(out, record(15)) && writeStrClosing(out);
    }
};

TEST_F(StrWriter, completeFileAppearsUnderItsNameAlone) {
    ASSERT_TRUE(writeWholeFile("plan1995.str"));
    EXPECT_EQ(ioErrorFlag, 0);
    EXPECT_EQ(entries(), std::vector<std::string>{"plan1995.str"});

    const std::string bytes = readFile("plan1995.str");
    ASSERT_EQ(bytes.size(), strFileSize(2));
    const auto header = encodeStrHeader(PLANET_RUN_DESCRIPTION, 2);
    EXPECT_EQ(bytes.substr(0, 194), std::string(header.begin(), header.end()));
    const auto second = encodePositionRecord(record(15));
    EXPECT_EQ(bytes.substr(194 + 72, 72), std::string(second.begin(), second.end()));
    const auto closing = encodeStrClosing();
    EXPECT_EQ(bytes.substr(194 + 144), std::string(closing.begin(), closing.end()));
}

TEST_F(StrWriter, nothingShowsUnderTheNameBeforeTheClose) {
    StrOutput out;
    ASSERT_TRUE(writeStrHeader(out, "plan1995.str", PLANET_RUN_DESCRIPTION, 1, ""));
    ASSERT_TRUE(writeStrRecord(out, record(1)));
    EXPECT_FALSE(std::filesystem::exists("plan1995.str"));
    // Unnamed where the file system allows it, else under a hidden name.
    for (const std::string& name : entries()) EXPECT_EQ(name[0], '.') << name;
    EXPECT_LE(entries().size(), 1u);
    discardStrFile(out);
    EXPECT_TRUE(entries().empty());
}

TEST_F(StrWriter, backslashNamesAFileInASubfolder) {
    std::filesystem::create_directory("out");
    ASSERT_TRUE(writeWholeFile("out\\plan1995.str"));
    EXPECT_EQ(entries("out"), std::vector<std::string>{"plan1995.str"});
}

// Wherever the write fails, the file that had the name before stays as it
// was, no partial or temporary file remains, and the flag tells the caller.
TEST_F(StrWriter, failureAtAnyWriteOrTheCloseKeepsTheOldFile) {
    struct Point {
        const char* what;
        FileOperation operation;
        int nth;
        int error;
    };
    const Point points[] = {
        {"header write", FileOperation::Write, 1, EIO},
        {"record write, disc full", FileOperation::Write, 2, ENOSPC},
        {"last record write", FileOperation::Write, 3, ENOSPC},
        {"closing block write", FileOperation::Write, 4, ENOSPC},
        {"close", FileOperation::Close, 1, EIO},
        {"temporary file creation", FileOperation::Open, 1, EIO},
    };
    for (const Point& point : points) {
        writeFile("plan1995.str", "precious");
        ioErrorFlag = 0;
        clearFileFaults();
        injectFileFault(point.operation, point.nth, point.error);
        EXPECT_FALSE(writeWholeFile("plan1995.str")) << point.what;
        EXPECT_EQ(ioErrorFlag, 1) << point.what;
        EXPECT_EQ(readFile("plan1995.str"), "precious") << point.what;
        EXPECT_EQ(entries(), std::vector<std::string>{"plan1995.str"}) << point.what;
    }
}

TEST_F(StrWriter, writesCutShortByTheSystemStillGiveTheWholeFile) {
    limitWriteChunk(5);
    ASSERT_TRUE(writeWholeFile("plan1995.str"));
    EXPECT_EQ(readFile("plan1995.str").size(), strFileSize(2));
}

TEST_F(StrWriter, aPendingDeviceErrorCreatesNothing) {
    ioErrorFlag = 1;
    StrOutput out;
    EXPECT_FALSE(writeStrHeader(out, "plan1995.str", PLANET_RUN_DESCRIPTION, 2, ""));
    EXPECT_EQ(ioErrorFlag, 1);
    EXPECT_TRUE(entries().empty());
}

TEST_F(StrWriter, namesThatCannotBeCreatedAreRefused) {
    writeFile("plain", "x");
    std::filesystem::create_directory("folder");
    const char* names[] = {
        "missing\\plan1995.str",  // no such folder
        "C:\\DATA\\COMET.STR",    // a drive means nothing here
        "plain/inside.str",       // a file where a folder should be
        "folder",                 // an existing folder
        "/proc/velorbis.str",     // a folder that takes no files
        "",
    };
    for (const char* name : names) {
        ioErrorFlag = 0;
        StrOutput out;
        EXPECT_FALSE(writeStrHeader(out, name, PLANET_RUN_DESCRIPTION, 2, "")) << name;
        EXPECT_EQ(ioErrorFlag, 1) << name;
        EXPECT_EQ(out.file, nullptr) << name;
    }
    EXPECT_EQ(entries(), (std::vector<std::string>{"folder", "plain"}));
    EXPECT_TRUE(entries("folder").empty());
}

// Permissions do not bind root, so under root the check runs in a child
// that has given up its rights.
TEST_F(StrWriter, readOnlyFolderOrFileIsRefused) {
    namespace fs = std::filesystem;
    fs::create_directory("locked");
    writeFile("readonly.str", "keep");
    fs::permissions(folder_, fs::perms::all);
    fs::permissions("locked", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                                  fs::perms::others_exec);
    fs::permissions("readonly.str", fs::perms::owner_read | fs::perms::others_read);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (geteuid() == 0 && setuid(65534) != 0) _exit(10);
        int failures = 0;
        for (const char* name : {"locked/plan1995.str", "readonly.str"}) {
            ioErrorFlag = 0;
            if (writeWholeFile(name) || ioErrorFlag != 1) ++failures;
        }
        _exit(failures);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(readFile("readonly.str"), "keep");
    EXPECT_TRUE(entries("locked").empty());
}

TEST_F(StrWriter, theoryFilesAreNeverTheOutput) {
    writeFile("PLANETS.NDX", "index");
    writeFile("PLANETS.DAT", "terms");
    std::filesystem::create_directory("data");
    writeFile("data/PLANETS.NDX", "other index");
    writeFile("data/PLANETS.DAT", "other terms");
    std::filesystem::create_symlink("PLANETS.NDX", "link.str");
    std::filesystem::create_hard_link("data/PLANETS.DAT", "hard.str");
    const std::string theoryFolder = "data/";  // the files in use lie in another folder

    const char* names[] = {"PLANETS.NDX", "planets.dat", ".\\PLANETS.NDX", "data\\PLANETS.DAT",
                           "link.str",    "hard.str",    "data/../PLANETS.DAT"};
    for (const char* name : names) {
        ioErrorFlag = 0;
        StrOutput out;
        EXPECT_FALSE(writeStrHeader(out, name, PLANET_RUN_DESCRIPTION, 2, theoryFolder)) << name;
        EXPECT_EQ(ioErrorFlag, 1) << name;
    }
    EXPECT_EQ(readFile("PLANETS.NDX"), "index");
    EXPECT_EQ(readFile("PLANETS.DAT"), "terms");
    EXPECT_EQ(readFile("data/PLANETS.NDX"), "other index");
    EXPECT_EQ(readFile("data/PLANETS.DAT"), "other terms");
    EXPECT_EQ(entries(), (std::vector<std::string>{"PLANETS.DAT", "PLANETS.NDX", "data", "hard.str", "link.str"}));
    EXPECT_EQ(entries("data"), (std::vector<std::string>{"PLANETS.DAT", "PLANETS.NDX"}));
}

// A program ended while it writes leaves neither a partial file nor its
// temporary, and the file that had the name is untouched.
TEST_F(StrWriter, terminationSignalsRemoveTheTemporaryFile) {
    for (int signal : {SIGTERM, SIGHUP, SIGINT}) {
        writeFile("plan1995.str", "precious");
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            StrOutput out;
            if (!writeStrHeader(out, "plan1995.str", PLANET_RUN_DESCRIPTION, 2, "") || !writeStrRecord(out, record(1)))
                _exit(3);
            kill(getpid(), signal);
            _exit(4);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << signal << " status " << status;
        EXPECT_EQ(readFile("plan1995.str"), "precious") << signal;
        EXPECT_EQ(entries(), std::vector<std::string>{"plan1995.str"}) << signal;
    }
}

}  // namespace
