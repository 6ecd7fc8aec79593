#include <string>

#include "program/ProgramSupport.h"

namespace {

// What a refused value does to the user's terminal: its message must be one
// short line without a control character in it.
TEST_F(ProgramTest, RefusedValuesAreEchoedEscapedAndCut) {
    struct Case {
        const char* arguments;  // sh words
        const char* shown;      // in the message
    };
    const Case cases[] = {
        {"minor --name \"$(printf 'a\\033[2Jb')\"", "--name \"a\\x1b[2Jb\""},
        {"comet --node \"$(printf '1\\n2')\"", "--node \"1\\n2\""},
        {"planets --year \"$(head -c 100000 /dev/zero | tr '\\0' 7)\"", "--year \"777777777777777777777777777777"},
        {"\"$(printf '\\033]0;title\\007')\"", "unknown command \"\\x1b]0;title\\x07\""},
    };
    for (const Case& c : cases) {
        const ProgramOutcome outcome = velorbis(c.arguments);
        EXPECT_EQ(outcome.status, 2) << c.arguments;
        const std::string first = outcome.err.substr(0, outcome.err.find('\n'));
        EXPECT_NE(first.find(c.shown), std::string::npos) << first;
        EXPECT_LT(first.size(), 300u) << c.arguments;
        for (char ch : first) EXPECT_FALSE(ch >= 0 && ch < 32) << c.arguments << ": " << first;
    }
}

}  // namespace
