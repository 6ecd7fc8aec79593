/*
 * Runs velorbis with some of its standard descriptors closed by the shell and checks that the
 * result stays the same. Each parameterised case first makes a reference file with the streams
 * open, then repeats the command with the closing redirections and compares the bytes. A separate
 * test asks for the help text.
 */
#include <ostream>
#include <string>

#include "program/ProgramSupport.h"

namespace {

struct ClosedStreams {
    const char* command;
    const char* redirections;
};

void PrintTo(const ClosedStreams& c, std::ostream* out) { *out << c.command << ' ' << c.redirections; }

class ClosedStandardStreams : public ProgramTest, public ::testing::WithParamInterface<ClosedStreams> {};

// A standard descriptor the program was started without must not be taken by
// the position file: the listing would land inside it.
TEST_P(ClosedStandardStreams, RunWritesACleanFileAsIfTheListingWereDiscarded) {
    const ClosedStreams& c = GetParam();
    const std::string expected = referenceFile(c.command);
    ASSERT_GT(expected.size(), 0u);
    // Old content under the output name shows that the run replaces it: an untouched file would
    // differ from the reference.
    writeWholeFile(inWork("out.str"), "precious");

    // The -q of the reference run is left out here, so the listing is not silenced and could go
    // astray.
    const ProgramOutcome outcome = velorbis(std::string(c.command) + " -o out.str", c.redirections);

    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(readWholeFile(inWork("out.str")), expected);
    EXPECT_EQ(entries(), std::vector<std::string>{"out.str"});
}

INSTANTIATE_TEST_SUITE_P(
    Redirections, ClosedStandardStreams,
    ::testing::Values(ClosedStreams{SMALL_PLANET_RUN.c_str(), ">&-"}, ClosedStreams{SMALL_PLANET_RUN.c_str(), "<&-"},
                      ClosedStreams{SMALL_PLANET_RUN.c_str(), "2>&-"},
                      ClosedStreams{SMALL_PLANET_RUN.c_str(), ">&- 2>&-"},
                      ClosedStreams{SMALL_PLANET_RUN.c_str(), "<&- >&- 2>&-"},
                      ClosedStreams{"minor --start 2024-01", ">&-"},
                      ClosedStreams{"comet --start 2024-01", "<&- >&-"}));

TEST_F(ProgramTest, HelpWithStandardInputAndErrorClosedStillPrints) {
    const ProgramOutcome outcome = velorbis("--help", "<&- 2>&-");
    EXPECT_EQ(outcome.status, 0);
    EXPECT_NE(outcome.out.find("Usage: velorbis"), std::string::npos);
}

}  // namespace
