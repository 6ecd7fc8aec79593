// Raw terminal bytes come out as the DOS key codes the form loop expects.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/KeyDecoder.h"

namespace {

struct KeyCase {
    const char* name;
    std::string bytes;
    std::vector<int> codes;
};

TEST(KeyDecoder, TerminalSequencesBecomeDosCodes) {
    const std::vector<KeyCase> cases = {
        {"letter", "a", {'a'}},
        {"digits and blank", "1 9", {'1', ' ', '9'}},
        {"tab", "\t", {9}},
        {"enter as CR", "\r", {13}},
        {"enter as LF", "\n", {13}},
        {"backspace as DEL", "\x7f", {8}},
        {"backspace as BS", "\x08", {8}},
        {"esc alone", "\x1b", {27}},
        {"up, CSI", "\x1b[A", {0, 72}},
        {"down, CSI", "\x1b[B", {0, 80}},
        {"right, CSI", "\x1b[C", {0, 77}},
        {"left, CSI", "\x1b[D", {0, 75}},
        {"up, SS3 (application cursor keys)", "\x1bOA", {0, 72}},
        {"left, SS3", "\x1bOD", {0, 75}},
        {"home, SS3", "\x1bOH", {0, 71}},
        {"end, SS3", "\x1bOF", {0, 79}},
        {"home, CSI H", "\x1b[H", {0, 71}},
        {"end, CSI F", "\x1b[F", {0, 79}},
        {"home, CSI 1~", "\x1b[1~", {0, 71}},
        {"end, CSI 4~", "\x1b[4~", {0, 79}},
        {"home, rxvt 7~", "\x1b[7~", {0, 71}},
        {"end, rxvt 8~", "\x1b[8~", {0, 79}},
        {"insert", "\x1b[2~", {0, 82}},
        {"delete", "\x1b[3~", {0, 83}},
        {"page up", "\x1b[5~", {0, 73}},
        {"page down", "\x1b[6~", {0, 81}},
        {"shift-tab", "\x1b[Z", {0, 15}},
        {"F1, SS3", "\x1bOP", {0, 59}},
        {"F4, SS3", "\x1bOS", {0, 62}},
        {"F1, Linux console", "\x1b[[A", {0, 59}},
        {"F5, Linux console", "\x1b[[E", {0, 63}},
        {"F5", "\x1b[15~", {0, 63}},
        {"F6", "\x1b[17~", {0, 64}},
        {"F10", "\x1b[21~", {0, 68}},
        {"F11", "\x1b[23~", {0, 133}},
        {"F12", "\x1b[24~", {0, 134}},
        {"modified arrow keeps its key", "\x1b[1;5A", {0, 72}},
        {"modified delete", "\x1b[3;2~", {0, 83}},
        {"modified F1, xterm", "\x1b[1;2P", {0, 59}},
        {"keypad enter in application mode", "\x1bOM", {13}},
        {"keypad digit in application mode", "\x1bOq", {'1'}},
        {"unknown CSI yields nothing", "\x1b[99~x", {'x'}},
        {"esc before an ordinary key", "\x1bx", {27, 'x'}},
        {"two escs", "\x1b\x1b", {27, 27}},
        {"a run of keys", "ab\x1b[A\r", {'a', 'b', 0, 72, 13}},
        {"degree sign typed as UTF-8", "\xc2\xb0", {248}},
        {"omega typed as UTF-8", "\xce\xa9", {234}},
        {"character CP437 lacks is dropped", "\xe2\x82\xac" "a", {'a'}},
        {"stray continuation byte is dropped", "\x80" "a", {'a'}},
        {"NUL byte is Ctrl-@, an extended key", std::string("\0", 1), {0, 3}},
    };
    for (const KeyCase& c : cases) {
        EXPECT_EQ(decodeAllKeys(c.bytes), c.codes) << c.name;
    }
}

struct SplitCase {
    const char* name;
    std::string bytes;
    std::size_t usedWhileBusy;  // bytes used when more input may follow
};

TEST(KeyDecoder, AnUnfinishedSequenceWaitsForTheRestUnlessInputWentIdle) {
    const std::vector<SplitCase> cases = {
        {"lone esc", "\x1b", 0},
        {"CSI without final", "\x1b[", 0},
        {"CSI with parameter, no final", "\x1b[1", 0},
        {"SS3 without final", "\x1bO", 0},
        {"key then unfinished CSI", "a\x1b[2", 1},
        {"half a UTF-8 character", "\xce", 0},
    };
    for (const SplitCase& c : cases) {
        std::vector<int> codes;
        EXPECT_EQ(decodeKeys(c.bytes, false, codes), c.usedWhileBusy) << c.name;
    }

    // The rest arriving completes the key as one.
    std::vector<int> codes;
    std::string pending = "\x1b[";
    ASSERT_EQ(decodeKeys(pending, false, codes), 0u);
    pending += "A";
    EXPECT_EQ(decodeKeys(pending, false, codes), 3u);
    EXPECT_EQ(codes, (std::vector<int>{0, 72}));
}

TEST(KeyDecoder, AnEscTypedJustBeforeBracketIsNotSwallowedWhenInputGoesIdle) {
    // Esc then '[' with nothing after: the user typed both keys.
    EXPECT_EQ(decodeAllKeys("\x1b["), (std::vector<int>{27, '['}));
    EXPECT_EQ(decodeAllKeys("\x1bO"), (std::vector<int>{27, 'O'}));
}

}  // namespace
