// What a run shows at the cursor when the theory files cannot be opened, as
// the loader of the original program printed it: each missing file on a
// line of its own, from the cursor on.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "console/Console.h"
#include "console/Screen.h"
#include "jobs/TheoryFiles.h"
#include "runs/ListingSink.h"
#include "runs/RunFolder.h"
#include "runs/RunOutcome.h"

namespace {

// Row text from a column on, without the blanks at its end.
std::string screenText(int row, int column) {
    std::string text = screenRowUtf8(row).substr(static_cast<std::size_t>(column - 1));
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

class TheoryNotice : public RunFolder {};

TEST_F(TheoryNotice, EachMissingFileIsReportedAtTheCursorOnALineOfItsOwn) {
    struct Case {
        bool indexPresent, termsPresent;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {false, false, {"Index file not found !!!", "Planetary terms file not found !!!"}},
        {false, true, {"Index file not found !!!"}},
        {true, false, {"Planetary terms file not found !!!"}},
    };
    for (const Case& c : cases) {
        useHeadlessBackend();
        std::filesystem::remove("PLANETS.NDX");
        std::filesystem::remove("PLANETS.DAT");
        if (c.indexPresent) std::filesystem::copy_file(VELORBIS_SOURCE_DIR "/data/PLANETS.NDX", "PLANETS.NDX");
        if (c.termsPresent) std::filesystem::copy_file(VELORBIS_SOURCE_DIR "/data/PLANETS.DAT", "PLANETS.DAT");
        gotoXY(12, 7);

        const TheoryRecordLoad loaded = TheoryFiles("").loadRecord(3);
        ScreenListing screen;
        showTheoryNotice(screen, loaded.problem);

        EXPECT_EQ(loaded.record, nullptr) << "a run must not go on without the record";
        EXPECT_EQ(screenText(7, 12), c.lines[0]);
        for (std::size_t k = 1; k < c.lines.size(); ++k) EXPECT_EQ(screenText(7 + static_cast<int>(k), 1), c.lines[k]);
        const ScreenPosition cursor = cursorScreenPosition();
        EXPECT_EQ(cursor.row, 7 + static_cast<int>(c.lines.size()));
        EXPECT_EQ(cursor.column, 1);
    }
}

TEST_F(TheoryNotice, DamagedFilesShowNothingAtTheCursor) {
    useHeadlessBackend();
    std::filesystem::copy_file(VELORBIS_SOURCE_DIR "/data/PLANETS.NDX", "PLANETS.NDX");
    RunFolder::writeFile("PLANETS.DAT", "short");
    gotoXY(1, 1);

    const TheoryRecordLoad loaded = TheoryFiles("").loadRecord(3);
    ScreenListing screen;
    showTheoryNotice(screen, loaded.problem);

    EXPECT_EQ(loaded.problem.kind, TheoryProblem::Kind::Damaged);
    EXPECT_EQ(screenText(1, 1), "");
    EXPECT_EQ(cursorScreenPosition().row, 1);
}

// The folder is put before both names whole, however long.
TEST_F(TheoryNotice, ALongFolderIsUsedWhole) {
    const std::string deep = folder_ + "/" + std::string(100, 'd') + "/";
    std::filesystem::create_directories(deep);
    std::filesystem::copy_file(VELORBIS_SOURCE_DIR "/data/PLANETS.NDX", deep + "PLANETS.NDX");
    std::filesystem::copy_file(VELORBIS_SOURCE_DIR "/data/PLANETS.DAT", deep + "PLANETS.DAT");
    const TheoryRecordLoad loaded = TheoryFiles(deep).loadRecord(0);
    EXPECT_NE(loaded.record, nullptr) << describeTheoryProblem(loaded.problem);
}

}  // namespace
