// The files of a catalogue run: no name it writes may be a file it reads or
// another name it writes, however spelt, and they take their names together,
// so that a failure leaves every old file as it was or, while they are being
// named, says exactly which have their new content.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "catalogue/CatalogueFixture.h"
#include "cli/CliSupport.h"

namespace {

namespace fs = std::filesystem;

const std::string THEORY_FOLDER = VELORBIS_SOURCE_DIR "/data/";

std::string lastLine(const std::string& text) {
    const std::size_t end = text.empty() || text.back() != '\n' ? text.size() : text.size() - 1;
    const std::size_t start = text.rfind('\n', end == 0 ? 0 : end - 1);
    return text.substr(start == std::string::npos ? 0 : start + 1, end - (start == std::string::npos ? 0 : start + 1));
}

// The working folder before each run: the catalogues, a hard and a symbolic
// link to MPCORB.DAT, a link to the theory's PLANETS.DAT, old outputs and a
// split folder holding Ceres' old file.
class CatalogueOutputs : public CliTest {
protected:
    void SetUp() override {
        CliTest::SetUp();
        fs::copy_file(cataloguePath(MPCORB_SAMPLE), "MPCORB.DAT");
        fs::copy_file(cataloguePath(COMETELS_SAMPLE), "CometEls.txt");
        ASSERT_EQ(link("MPCORB.DAT", "hard.dat"), 0);
        fs::create_symlink("MPCORB.DAT", "soft.dat");
        fs::create_symlink(THEORY_FOLDER + "PLANETS.DAT", "theory.csv");
        writeFile("old.str", "old positions");
        writeFile("old.csv", "old table");
        fs::create_directory("sp");
        writeFile("sp/1.str", "old Ceres");
    }

    // Everything of the folder, contents included, to compare before and after.
    std::vector<std::string> snapshot() const {
        std::vector<std::string> all;
        for (const auto& entry : fs::recursive_directory_iterator(work.path())) {
            const std::string name = entry.path().lexically_relative(work.path()).string();
            all.push_back(name + (entry.is_regular_file() && !entry.is_symlink() ? "=" + readFile(entry.path()) : ""));
        }
        std::sort(all.begin(), all.end());
        return all;
    }
};

struct CollisionCase {
    const char* label;
    std::vector<std::string> arguments;  // after "minor" (or "comet", if the first is "comet")
    int status;
    std::string message;  // the line on standard error, after "velorbis minor: "
};

void PrintTo(const CollisionCase& c, std::ostream* out) { *out << c.label; }

class CatalogueNameCollisions : public CatalogueOutputs, public ::testing::WithParamInterface<CollisionCase> {};

TEST_P(CatalogueNameCollisions, AreRefusedBeforeAnythingIsReadOrWritten) {
    const CollisionCase& c = GetParam();
    std::vector<std::string> arguments = c.arguments;
    if (arguments.front() != "comet") arguments.insert(arguments.begin(), "minor");
    const std::vector<std::string> before = snapshot();
    const CliResult result = velorbis(arguments);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "velorbis " + arguments.front() + ": " + c.message + "; refused, nothing was written\n");
    EXPECT_EQ(snapshot(), before);
}

INSTANTIATE_TEST_SUITE_P(
    , CatalogueNameCollisions,
    ::testing::Values(
        CollisionCase{"PositionFileIsTheCatalogue", {"--catalogue", "MPCORB.DAT", "-o", "MPCORB.DAT"}, 2,
                      "the position file \"MPCORB.DAT\" and the catalogue \"MPCORB.DAT\" are one file"},
        CollisionCase{"DotSlashSpelling", {"--catalogue", "MPCORB.DAT", "-o", "./MPCORB.DAT"}, 2,
                      "the position file \"./MPCORB.DAT\" and the catalogue \"MPCORB.DAT\" are one file"},
        CollisionCase{"DotDotSpelling", {"--catalogue", "MPCORB.DAT", "--table", "sp/../MPCORB.DAT"}, 2,
                      "the table \"sp/../MPCORB.DAT\" and the catalogue \"MPCORB.DAT\" are one file"},
        CollisionCase{"TableIsALinkToTheCatalogue", {"--catalogue", "MPCORB.DAT", "--table", "soft.dat"}, 2,
                      "the table \"soft.dat\" and the catalogue \"MPCORB.DAT\" are one file"},
        CollisionCase{"CatalogueReadThroughALink", {"--catalogue", "soft.dat", "-o", "MPCORB.DAT"}, 2,
                      "the position file \"MPCORB.DAT\" and the catalogue \"soft.dat\" are one file"},
        CollisionCase{"HardLink", {"--catalogue", "MPCORB.DAT", "-o", "hard.dat"}, 2,
                      "the position file \"hard.dat\" and the catalogue \"MPCORB.DAT\" are one file"},
        CollisionCase{"CometTable", {"comet", "--catalogue", "CometEls.txt", "--table", "CometEls.txt"}, 2,
                      "the table \"CometEls.txt\" and the catalogue \"CometEls.txt\" are one file"},
        CollisionCase{"TwoNewOutputs", {"--catalogue", "MPCORB.DAT", "-o", "same.str", "--table", "same.str"}, 2,
                      "the position file \"same.str\" and the table \"same.str\" are one file"},
        CollisionCase{"TwoOldOutputs", {"--catalogue", "MPCORB.DAT", "-o", "old.csv", "--table", "./old.csv"}, 2,
                      "the position file \"old.csv\" and the table \"./old.csv\" are one file"},
        CollisionCase{"TableInTheSplitFolder", {"--catalogue", "MPCORB.DAT", "--split", "sp", "--table", "sp/1.str"}, 2,
                      "the table \"sp/1.str\" lies in the split folder \"sp\", where a body's position file may take "
                      "its name"},
        CollisionCase{"TableInANewSplitFolder",
                      {"--catalogue", "MPCORB.DAT", "--split", "new", "--table", "new/433.str"}, 2,
                      "the table \"new/433.str\" lies in the split folder \"new\", where a body's position file may "
                      "take its name"},
        CollisionCase{"TableIsTheSplitFolder", {"--catalogue", "MPCORB.DAT", "--split", "sp", "--table", "sp"}, 2,
                      "the split folder \"sp\" and the table \"sp\" are one file"},
        CollisionCase{"CatalogueInTheSplitFolder", {"--catalogue", "sp/1.str", "--split", "sp"}, 2,
                      "the catalogue \"sp/1.str\" lies in the split folder \"sp\", where a body's position file may "
                      "take its name"},
        CollisionCase{"TableIsTheTheoryIndex", {"--catalogue", "MPCORB.DAT", "--table", THEORY_FOLDER + "PLANETS.NDX"},
                      2,
                      "the table \"" + THEORY_FOLDER + "PLANETS.NDX\" and the theory file \"" + THEORY_FOLDER +
                          "PLANETS.NDX\" are one file"},
        CollisionCase{"TableIsALinkToTheTheoryData", {"--catalogue", "MPCORB.DAT", "--table", "theory.csv"}, 2,
                      "the table \"theory.csv\" and the theory file \"" + THEORY_FOLDER + "PLANETS.DAT\" are one file"},
        CollisionCase{"PositionFileIsALinkToTheTheoryData", {"--catalogue", "MPCORB.DAT", "-o", "theory.csv"}, 2,
                      "the position file \"theory.csv\" and the theory file \"" + THEORY_FOLDER +
                          "PLANETS.DAT\" are one file"},
        // A file of a theory file's name anywhere is refused as -o refuses it.
        CollisionCase{"TableOfATheoryFilesName", {"--catalogue", "MPCORB.DAT", "--table", "sp/planets.ndx"}, 1,
                      "sp/planets.ndx is a planetary theory file (PLANETS.NDX or PLANETS.DAT)"}),
    [](const ::testing::TestParamInfo<CollisionCase>& info) { return info.param.label; });

// Two or more files, one failure: before the naming nothing changes; while
// naming, the message names what was written and what was not.
struct CommitCase {
    const char* label;
    std::vector<std::string> arguments;  // after "minor --catalogue MPCORB.DAT --select Ceres,Vesta"
    FileOperation operation;
    int nth;
    int error;
    std::string message;          // after "velorbis minor: "
    std::vector<std::string> newContent;  // the files that hold new content afterwards
};

void PrintTo(const CommitCase& c, std::ostream* out) { *out << c.label; }

class CatalogueCommits : public CatalogueOutputs, public ::testing::WithParamInterface<CommitCase> {};

TEST_P(CatalogueCommits, LeaveOldFilesOrSayWhichAreNew) {
    const CommitCase& c = GetParam();
    std::vector<std::string> arguments{"minor", "--catalogue", "MPCORB.DAT", "--select", "Ceres,Vesta", "-q"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    std::vector<std::string> before = snapshot();
    injectFileFault(c.operation, c.nth, c.error);
    const CliResult result = velorbis(arguments);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(lastLine(result.err), "velorbis minor: " + c.message) << result.err;
    const std::vector<std::string> after = snapshot();
    for (const std::string& file : {std::string("old.str"), std::string("old.csv"), std::string("sp/1.str")}) {
        const bool renewed = std::find(c.newContent.begin(), c.newContent.end(), file) != c.newContent.end();
        const bool same = std::find(after.begin(), after.end(), file + "=" + readFile(file)) != after.end() &&
                          std::find(before.begin(), before.end(), file + "=" + readFile(file)) != before.end();
        EXPECT_EQ(!same, renewed) << file;
    }
    // No hidden file or folder is left anywhere.
    for (const std::string& entry : after) EXPECT_EQ(entry.find("/."), std::string::npos) << entry;
    for (const std::string& entry : after) EXPECT_NE(entry.front(), '.') << entry;
}

INSTANTIATE_TEST_SUITE_P(
    , CatalogueCommits,
    ::testing::Values(
        // The position file's header and two bodies are its first three
        // writes; the table's rows go out fourth.
        CommitCase{"TableFindsTheDiscFull", {"-o", "old.str", "--table", "old.csv"}, FileOperation::Write, 4, ENOSPC,
                   "old.csv could not be written: No space left on device; nothing was written, every file is as it "
                   "was",
                   {}},
        CommitCase{"PositionFileFindsTheDiscFull", {"-o", "old.str", "--table", "old.csv"}, FileOperation::Write, 2,
                   ENOSPC,
                   "old.str could not be written: No space left on device; nothing was written, every file is as it "
                   "was",
                   {}},
        CommitCase{"SplitFileFindsTheDiscFull", {"--split", "sp", "--table", "old.csv"}, FileOperation::Write, 1,
                   EDQUOT, "sp/1.str could not be written: Disk quota exceeded; nothing was written, every file is as "
                           "it was",
                   {}},
        CommitCase{"PositionFileFailsToClose", {"-o", "old.str", "--table", "old.csv"}, FileOperation::Close, 1, EIO,
                   "old.str could not be written: Input/output error; nothing was written, every file is as it was",
                   {}},
        CommitCase{"TableCannotBeNamed", {"-o", "old.str", "--table", "old.csv"}, FileOperation::Name, 2, EIO,
                   "old.csv could not be given its name: Input/output error; written: \"old.str\"; not written: "
                   "\"old.csv\", whose old files are unchanged",
                   {"old.str"}}),
    [](const ::testing::TestParamInfo<CommitCase>& info) { return info.param.label; });

// The files of a folder that was there are named one by one: the message
// counts those of the folder that have their new content.
TEST_F(CatalogueOutputs, ASplitFileThatCannotBeNamedStopsTheNamingThere) {
    injectFileFault(FileOperation::Name, 2, EIO);
    const CliResult result = velorbis(
        {"minor", "--catalogue", "MPCORB.DAT", "--select", "Ceres,Vesta", "--split", "sp", "--table", "old.csv", "-q"});
    EXPECT_EQ(result.status, 1);
    const bool ceresFirst = readFile("sp/1.str") != "old Ceres";
    EXPECT_NE(ceresFirst, fs::exists("sp/4.str")) << "one of the two files is named";
    EXPECT_EQ(lastLine(result.err), std::string("velorbis minor: sp/") + (ceresFirst ? "4" : "1") +
                                        ".str could not be given its name: Input/output error; written: 1 of its 2 "
                                        "files in \"sp\"; not written: 1 of its 2 files in \"sp\", \"old.csv\", whose "
                                        "old files are unchanged");
    EXPECT_EQ(readFile("old.csv"), "old table");
    EXPECT_EQ(folderEntries("sp").size(), ceresFirst ? 1u : 2u) << "no hidden folder is left";
}

}  // namespace
