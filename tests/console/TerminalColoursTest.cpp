#include <gtest/gtest.h>

#include "console/TerminalColours.h"

namespace {

TEST(TerminalColours, DosIndexIsAnsiWithRedAndBlueSwapped) {
    // DOS: 0 black 1 blue 2 green 3 cyan 4 red 5 magenta 6 brown 7 light grey,
    // 8..15 their bright forms. ANSI: 0 black 1 red 2 green 3 yellow 4 blue
    // 5 magenta 6 cyan 7 white.
    const int ANSI_OF_DOS[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
    for (int dos = 0; dos < 16; ++dos) {
        EXPECT_EQ(dosColourToAnsi(dos), ANSI_OF_DOS[dos]) << dos;
    }
}

struct StyleCase {
    const char* name;
    std::uint8_t attribute;
    int colours;
    CellStyle expected;
};

TEST(TerminalColours, TheProgramsColourPairsOnEachKindOfTerminal) {
    const StyleCase cases[] = {
        {"frame yellow on blue, 16 colours", 0x1E, 16, {11, 4, false, false}},
        {"text white on blue, 256 colours", 0x1F, 256, {15, 4, false, false}},
        {"highlight black on light grey, 16", 0x70, 16, {0, 7, false, false}},
        {"title yellow on black, 16", 0x0E, 16, {11, 0, false, false}},
        {"frame yellow on blue, 8 colours: bold brown", 0x1E, 8, {3, 4, true, false}},
        {"white on blue, 8 colours: bold grey", 0x1F, 8, {7, 4, true, false}},
        {"light grey on black stays plain, 8", 0x07, 8, {7, 0, false, false}},
        {"red on cyan, 8", 0x34, 8, {1, 6, false, false}},
        {"blink bit is ignored", 0x9E, 16, {11, 4, false, false}},
        {"monochrome highlight is reversed", 0x70, 2, {-1, -1, false, true}},
        {"monochrome white on blue is bold", 0x1F, 2, {-1, -1, true, false}},
    };
    for (const StyleCase& c : cases) {
        const CellStyle got = styleForAttribute(c.attribute, c.colours);
        EXPECT_EQ(got.foreground, c.expected.foreground) << c.name;
        EXPECT_EQ(got.background, c.expected.background) << c.name;
        EXPECT_EQ(got.bold, c.expected.bold) << c.name;
        EXPECT_EQ(got.reverse, c.expected.reverse) << c.name;
    }
}

}  // namespace
