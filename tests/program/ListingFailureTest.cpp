#include <ostream>
#include <string>

#include "program/ProgramSupport.h"

namespace {

struct BrokenListing {
    const char* what;
    std::string script;  // sh, run in the working folder
};

void PrintTo(const BrokenListing& c, std::ostream* out) { *out << c.what; }

// A listing small enough to sit in the stream's buffer until the end: its
// failure shows only when it is flushed.
const BrokenListing BROKEN_LISTINGS[] = {
    {"standard output on a full disc", "exec \"$VELORBIS\" " + SMALL_PLANET_RUN + " -o out.str >/dev/full 2>\"$ERR\""},
    // The reader has gone before the first byte is written: it closes its end,
    // then lets the run start.
    {"a pipe whose reader has gone",
     "mkfifo \"$SIDE/go\" && (read go <\"$SIDE/go\"; exec \"$VELORBIS\" " + SMALL_PLANET_RUN +
         " -o out.str 2>\"$ERR\") | "
     "(exec <&-; echo >\"$SIDE/go\")"},
};

class ListingThatCannotBeWritten : public ProgramTest, public ::testing::WithParamInterface<BrokenListing> {};

TEST_P(ListingThatCannotBeWritten, StopsTheRunAndLeavesTheOldFile) {
    writeWholeFile(inWork("out.str"), "precious");
    const ProgramOutcome outcome = script(GetParam().script);
    EXPECT_NE(outcome.err.find("velorbis planets: the listing could not be written to standard output; the run was "
                               "stopped, no file was left"),
              std::string::npos)
        << outcome.err;
    EXPECT_TRUE(readWholeFile(inWork("out.str")) == "precious") << "the old file was replaced";
    EXPECT_EQ(entries(), std::vector<std::string>{"out.str"});
}

INSTANTIATE_TEST_SUITE_P(Outputs, ListingThatCannotBeWritten, ::testing::ValuesIn(BROKEN_LISTINGS));

TEST_F(ProgramTest, ABrokenListingEndsWithStatusOne) {
    EXPECT_EQ(velorbis(SMALL_PLANET_RUN + " -o out.str", ">/dev/full").status, 1);
    EXPECT_EQ(entries(), std::vector<std::string>{});
}

TEST_F(ProgramTest, QuietRunsDoNotDependOnStandardOutput) {
    EXPECT_EQ(velorbis(SMALL_PLANET_RUN + " -q -o out.str", ">/dev/full").status, 0);
    EXPECT_EQ(entries(), std::vector<std::string>{"out.str"});
}

TEST_F(ProgramTest, HelpAndVersionThatCannotBeWrittenFail) {
    for (const char* option : {"--help", "--version", "planets --help"}) {
        const ProgramOutcome outcome = velorbis(option, ">/dev/full");
        EXPECT_EQ(outcome.status, 1) << option;
        EXPECT_NE(outcome.err.find("could not be written to standard output"), std::string::npos)
            << option << ": " << outcome.err;
    }
}

}  // namespace
