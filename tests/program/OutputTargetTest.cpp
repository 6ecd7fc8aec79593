#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "program/ProgramSupport.h"

namespace {

namespace fs = std::filesystem;

// What stands under the output name before the run. Returns a reason when
// this machine does not let the test make it.
using MakeTarget = std::string (*)(const std::string& target);

std::string makeFifo(const std::string& target) {
    return mkfifo(target.c_str(), 0644) == 0 ? "" : std::string("mkfifo: ") + std::strerror(errno);
}

std::string makeSocket(const std::string& target) {
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (fd < 0 || target.size() >= sizeof address.sun_path) return "no socket";
    std::memcpy(address.sun_path, target.c_str(), target.size() + 1);
    const bool bound = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return bound ? "" : std::string("bind: ") + std::strerror(errno);
}

// A device node of the same numbers as /dev/null; only a privileged process
// may make one.
std::string makeCharacterDevice(const std::string& target) {
    if (mknod(target.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0) return "";
    return std::string("mknod is not allowed here: ") + std::strerror(errno);
}

std::string makeLinkToDevice(const std::string& target) {
    fs::create_symlink("/dev/full", target);
    return "";
}

std::string makeFolder(const std::string& target) {
    fs::create_directory(target);
    return "";
}

std::string makeDanglingLink(const std::string& target) {
    fs::create_symlink("real/none.str", target);
    return "";
}

std::string makeLinkToFile(const std::string& target) {
    const fs::path file = fs::path(target).parent_path() / "real/plan.str";
    writeWholeFile(file, "old");
    fs::permissions(file, fs::perms(0640));
    fs::create_symlink("real/plan.str", target);
    return "";
}

std::string makeReadOnlyFile(const std::string& target) {
    writeWholeFile(target, "old");
    fs::permissions(target, fs::perms(0444));
    return "";
}

std::string makeFileOfMode0640(const std::string& target) {
    writeWholeFile(target, "old");
    fs::permissions(target, fs::perms(0640));
    return "";
}

std::string makeFileOfAnotherOwner(const std::string& target) {
    writeWholeFile(target, "old");
    if (chown(target.c_str(), 65534, 65534) != 0) return "only root may give a file away";
    return "";
}

enum class After { Unchanged, Replaced, WrittenThroughLink };

struct TargetCase {
    const char* what;
    MakeTarget make;
    After after;
    const char* message;  // in standard error when refused
};

void PrintTo(const TargetCase& c, std::ostream* out) { *out << c.what; }

const TargetCase TARGET_CASES[] = {
    {"FIFO", makeFifo, After::Unchanged, "target.str could not be written (it is a FIFO, not a regular file)"},
    {"socket", makeSocket, After::Unchanged, "target.str could not be written (it is a socket, not a regular file)"},
    {"character device", makeCharacterDevice, After::Unchanged,
     "target.str could not be written (it is a character device, not a regular file)"},
    {"link to a device", makeLinkToDevice, After::Unchanged,
     "target.str could not be written (it leads to a character device, not a regular file)"},
    {"folder", makeFolder, After::Unchanged, "target.str could not be written (it is a directory, not a regular file)"},
    {"dangling link", makeDanglingLink, After::Unchanged,
     "target.str could not be written (it is a symbolic link to a file that does not exist)"},
    {"link to a file", makeLinkToFile, After::WrittenThroughLink, ""},
    // Root may write a file whatever its mode; the mode is kept all the same.
    {"read-only file", makeReadOnlyFile, geteuid() == 0 ? After::Replaced : After::Unchanged,
     "target.str could not be written (it is read-only)"},
    {"file of mode 0640", makeFileOfMode0640, After::Replaced, ""},
    {"file of another owner", makeFileOfAnotherOwner, After::Replaced, ""},
};

class OutputTarget : public ProgramTest, public ::testing::WithParamInterface<TargetCase> {};

TEST_P(OutputTarget, OnlyARegularFileIsReplacedAndItKeepsItsModeAndOwner) {
    const TargetCase& c = GetParam();
    const std::string expected = referenceFile(SMALL_PLANET_RUN);
    fs::create_directory(inWork("real"));
    const std::string target = inWork("target.str");
    const std::string skip = c.make(target);
    if (!skip.empty()) GTEST_SKIP() << skip;
    const std::string written = c.after == After::WrittenThroughLink ? inWork("real/plan.str") : target;
    struct stat before {};
    if (c.after != After::Unchanged) {
        ASSERT_EQ(stat(written.c_str(), &before), 0);
    }
    const fs::file_type typeBefore = fs::symlink_status(target).type();
    const std::vector<std::string> entriesBefore = entries();

    const ProgramOutcome outcome = velorbis(SMALL_PLANET_RUN + " -q -o target.str");

    EXPECT_EQ(fs::symlink_status(target).type(), typeBefore);
    EXPECT_EQ(entries(), entriesBefore);
    if (c.after == After::Unchanged) {
        EXPECT_EQ(outcome.status, 1);
        EXPECT_NE(outcome.err.find(c.message), std::string::npos) << outcome.err;
        EXPECT_TRUE(fs::is_empty(inWork("real"))) << "nothing is created where a link leads";
        if (fs::is_regular_file(target)) {
            EXPECT_EQ(readWholeFile(target), "old");
        }
        return;
    }
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(readWholeFile(written), expected);
    struct stat after {};
    ASSERT_EQ(stat(written.c_str(), &after), 0);
    EXPECT_EQ(after.st_mode & 07777, before.st_mode & 07777);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    if (c.after == After::WrittenThroughLink) {
        EXPECT_EQ(fs::read_symlink(target), "real/plan.str");
        EXPECT_EQ(fs::directory_iterator(inWork("real"))->path().filename(), "plan.str") << "no temporary left";
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, OutputTarget, ::testing::ValuesIn(TARGET_CASES));

}  // namespace
