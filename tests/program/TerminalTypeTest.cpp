/*
 * Starts velorbis on a pseudo-terminal under different TERM values and checks how it begins and
 * ends. Unusable types must give status 1, a message and no escape byte. With xterm the alternate
 * screen must appear, and Esc must then end the program with the terminal's modes restored.
 */
#include <optional>
#include <string>

#include "program/ProgramSupport.h"
#include "program/PseudoTerminal.h"

namespace {

TEST_F(ProgramTest, ATerminalTypeThatCannotMoveTheCursorIsRefusedBeforeTheScreenIsTaken) {
    struct Case {
        std::optional<std::string> term;
        const char* message;
    };
    // The last type holds a raw escape byte, which the message must spell out as the four
    // characters \x1b; otherwise the search for an escape byte below would find it.
    const Case cases[] = {
        {std::nullopt, "velorbis: TERM is not set;"},
        {"", "velorbis: TERM is not set;"},
        {"dumb", "velorbis: the terminal type \"dumb\" cannot move the cursor;"},
        {"no-such-terminal", "velorbis: the terminal type \"no-such-terminal\" is not known to this system's terminfo"},
        {"\x1b[2J", "velorbis: the terminal type \"\\x1b[2J\" is not known"},
    };
    for (const Case& c : cases) {
        const std::string what = c.term ? "TERM=" + *c.term : "TERM unset";
        PseudoTerminal terminal(work.path(), c.term);
        ASSERT_TRUE(terminal.started());
        EXPECT_EQ(terminal.finish(), 1) << what;
        const std::string& shown = terminal.shown();
        EXPECT_NE(shown.find(c.message), std::string::npos) << what << ": " << shown;
        EXPECT_NE(shown.find("needs a terminal type that can move the cursor"), std::string::npos) << what;
        EXPECT_EQ(shown.find('\x1b'), std::string::npos) << what << ": the screen was taken";
    }
}

TEST_F(ProgramTest, AnAddressableTerminalTypeStartsTheProgram) {
    PseudoTerminal terminal(work.path(), "xterm");
    // Waits for the output to pause, so that Esc is typed at the title screen.
    terminal.settle();
    terminal.type("\x1b");  // Esc at the title screen ends the program
    EXPECT_EQ(terminal.finish(), 0);
    EXPECT_NE(terminal.shown().find("\x1b[?1049h"), std::string::npos) << "the alternate screen was not taken";
    EXPECT_TRUE(terminal.modesRestored());
}

}  // namespace
