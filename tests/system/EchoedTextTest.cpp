#include <gtest/gtest.h>

#include <string>

#include "system/EchoedText.h"

namespace {

struct EchoCase {
    const char* what;
    std::string raw;
    std::string shown;
};

TEST(EchoedText, ControlsAndBrokenBytesAreEscapedCharactersKept) {
    const EchoCase cases[] = {
        {"plain", "plan2000.str", "plan2000.str"},
        {"escape sequence", "a\x1b[2Jb", "a\\x1b[2Jb"},
        {"line breaks and tab", "1\n2\r3\t4", "1\\n2\\r3\\t4"},
        {"delete", "x\x7f", "x\\x7f"},
        {"UTF-8 kept", "23°5′", "23°5′"},
        {"C1 control in UTF-8", "a\xc2\x9b" "2J", "a\\xc2\\x9b2J"},
        {"byte that is no UTF-8", "a\xff" "b", "a\\xffb"},
        {"overlong form", "\xc0\xaf", "\\xc0\\xaf"},
        {"character cut off at the end", "ab\xe2\x80", "ab\\xe2\\x80"},
        {"backslash as it is", "sub\\plan.str", "sub\\plan.str"},
    };
    for (const EchoCase& c : cases) EXPECT_EQ(echoedText(c.raw), c.shown) << c.what;
}

TEST(EchoedText, LongTextIsCutWithAnEllipsisNeverInsideAnEscapeOrCharacter) {
    EXPECT_EQ(echoedText(std::string(100000, '7')), std::string(60, '7') + "…");
    EXPECT_EQ(echoedText(std::string(60, '7')), std::string(60, '7'));
    EXPECT_EQ(echoedText("abcd\x1b", 6), "abcd…");  // "\x1b" would need four cells
    EXPECT_EQ(echoedText("abc°°", 4), "abc°…");
}

}  // namespace
