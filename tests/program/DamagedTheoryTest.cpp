// Theory files that no sound theory holds, or that are no files at all,
// given to the real program: each run stops with exit status 1, says which
// file is wrong and how, and leaves no position file behind.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "program/ProgramSupport.h"

namespace {

namespace fs = std::filesystem;

const std::string REAL_INDEX = readWholeFile(VELORBIS_SOURCE_DIR "/data/PLANETS.NDX");
const std::string REAL_TERMS = readWholeFile(VELORBIS_SOURCE_DIR "/data/PLANETS.DAT");

// Byte offset of record 0's first term in PLANETS.DAT.
std::size_t firstTermOfRecord0() {
    const auto low = static_cast<std::uint8_t>(REAL_INDEX[0]);
    const auto high = static_cast<std::uint8_t>(REAL_INDEX[1]);
    return 24u * static_cast<std::size_t>(low | high << 8);
}

std::string withDouble(std::string bytes, std::size_t offset, double value) {
    std::memcpy(bytes.data() + offset, &value, sizeof value);   // little-endian hosts
    return bytes;
}

class DamagedTheory : public ProgramTest {
protected:
    void SetUp() override {
        // The minor planet run needs record 0 only; the run that finds it
        // damaged must leave this file as it is.
        writeWholeFile(inWork("Asteroid.str"), "precious");
    }

    void writeTheory(const std::string& index, const std::string& terms) {
        writeWholeFile(inWork("PLANETS.NDX"), index);
        writeWholeFile(inWork("PLANETS.DAT"), terms);
    }

    void expectNothingLeft() {
        EXPECT_EQ(entries(), (std::vector<std::string>{"Asteroid.str", "PLANETS.DAT", "PLANETS.NDX"}));
        EXPECT_EQ(readWholeFile(inWork("Asteroid.str")), "precious");
    }
};

TEST_F(DamagedTheory, ARunStopsNamingTheFileAndWhatIsWrong) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const std::size_t first = firstTermOfRecord0();
    struct Case {
        const char* name;
        std::string index, terms;
        std::string reason;   // the start of what follows "velorbis minor: "
    };
    const Case cases[] = {
        {"a NaN amplitude", REAL_INDEX, withDouble(REAL_TERMS, first, nan),
         "PLANETS.DAT is damaged: record 0 holds a term that is not a finite number (term 1 of "},
        {"an infinite frequency", REAL_INDEX, withDouble(REAL_TERMS, first + 24 + 16, -inf),
         "PLANETS.DAT is damaged: record 0 holds a term that is not a finite number (term 2 of "},
        {"terms of zeros", REAL_INDEX, std::string(REAL_TERMS.size(), '\0'),
         "PLANETS.DAT is damaged: record 0 puts the Earth 0 AU from the Sun at J2000.0, outside 0.97 to 1.03 AU"},
        {"an index of zeros", std::string(REAL_INDEX.size(), '\0'), REAL_TERMS,
         "PLANETS.NDX is damaged: record 0 has no terms for its longitude"},
        {"terms cut short", REAL_INDEX, REAL_TERMS.substr(0, first + 1000),
         "PLANETS.DAT is damaged: record 0 needs bytes beyond its end"},
        {"an empty index", "", REAL_TERMS, "PLANETS.NDX is damaged: record 0 needs bytes beyond its end"},
        {"the files swapped", REAL_TERMS, REAL_INDEX, "PLANETS.NDX is damaged: record 0 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeTheory(c.index, c.terms);
        const ProgramOutcome run = velorbis("minor --start 2024-01 -q");
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err.rfind("velorbis minor: " + c.reason, 0), 0u) << run.err;
        EXPECT_NE(run.err.find("; the run was stopped, no file was left"), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find("could not be written"), std::string::npos) << run.err;
        expectNothingLeft();
    }
}

// Data files that are not regular files, or cannot be read, are passed over
// at start-up without blocking; with no other folder to try the program
// ends saying what it found.
TEST_F(DamagedTheory, AFileThatIsNoFileOrCannotBeReadIsToldForWhatItIs) {
    struct Case {
        const char* name;
        bool (*make)(const std::string& path);
        bool asAnotherUser;   // run by an ordinary user: root reads any file
        std::string reason;
    };
    const Case cases[] = {
        {"a FIFO", [](const std::string& path) { return mkfifo(path.c_str(), 0644) == 0; }, false,
         "velorbis: PLANETS.DAT in the working directory is not a regular file (a FIFO)\n"},
        {"a directory", [](const std::string& path) { return fs::create_directory(path); }, false,
         "velorbis: PLANETS.DAT in the working directory is not a regular file (a directory)\n"},
        {"an unreadable file",
         [](const std::string& path) {
             writeWholeFile(path, REAL_TERMS);
             return chmod(path.c_str(), 0) == 0;
         },
         true, "velorbis: PLANETS.DAT in the working directory cannot be read: Permission denied\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(inWork("PLANETS.DAT"));
        writeWholeFile(inWork("PLANETS.NDX"), REAL_INDEX);
        ASSERT_TRUE(c.make(inWork("PLANETS.DAT")));
        std::string command = "\"$VELORBIS\"";
        if (c.asAnotherUser && geteuid() == 0) {
            // Only the folder's files are needed, and nobody may read them.
            chmod(work.path().c_str(), 0755);
            command = "setpriv --reuid=65534 --regid=65534 --clear-groups " + command;
        }
        const ProgramOutcome run = script("unset VELORBIS_DATA; exec timeout 20 " + command +
                                          " minor --start 2024-01 >\"$OUT\" 2>\"$ERR\"");
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_EQ(run.err.rfind(c.reason, 0), 0u) << run.err;
        EXPECT_NE(run.err.find("velorbis: PLANETS.DAT must be beside PLANETS.NDX in the working directory"),
                  std::string::npos)
            << run.err;
        EXPECT_EQ(run.err.find("Cannot find"), std::string::npos) << run.err;
        expectNothingLeft();
    }
}

}  // namespace
