#include <gtest/gtest.h>

#include <set>

#include "console/CodePage437.h"

namespace {

struct GlyphCase {
    int code;
    char32_t glyph;
};

TEST(CodePage437, SpotChecksAcrossThePage) {
    const GlyphCase cases[] = {
        {0, U' '},       {1, U'☺'},   {2, U'☻'},   {3, U'♥'},   {7, U'•'},   {15, U'☼'},
        {24, U'↑'},      {31, U'▼'},  {32, U' '},  {65, U'A'},  {126, U'~'}, {127, U'⌂'},
        {128, U'Ç'},     {154, U'Ü'}, {158, U'₧'}, {176, U'░'}, {179, U'│'}, {185, U'╣'},
        {186, U'║'},     {187, U'╗'}, {188, U'╝'}, {200, U'╚'}, {201, U'╔'}, {202, U'╩'},
        {203, U'╦'},     {204, U'╠'}, {205, U'═'}, {206, U'╬'}, {219, U'█'}, {224, U'α'},
        {225, U'ß'},     {227, U'π'}, {230, U'µ'}, {234, U'Ω'}, {236, U'∞'}, {241, U'±'},
        {248, U'°'},     {250, U'·'}, {251, U'√'}, {253, U'²'}, {254, U'■'}, {255, U'\u00A0'},
    };
    for (const GlyphCase& c : cases) {
        EXPECT_EQ(cp437ToUnicode(static_cast<std::uint8_t>(c.code)), c.glyph) << c.code;
    }
}

TEST(CodePage437, UpperHalfIsOneToOneSoTypedGlyphsMapBack) {
    std::set<char32_t> seen;
    for (int code = 128; code < 256; ++code) {
        const char32_t glyph = cp437ToUnicode(static_cast<std::uint8_t>(code));
        EXPECT_TRUE(seen.insert(glyph).second) << "duplicate glyph at " << code;
        EXPECT_EQ(unicodeToCp437(glyph), code) << code;
    }
    EXPECT_EQ(unicodeToCp437(U'€'), std::nullopt);
    EXPECT_EQ(unicodeToCp437(U'☺'), std::nullopt);  // never a control code
}

TEST(CodePage437, Utf8TextOfCodes) {
    EXPECT_EQ(cp437ToUtf8("\xc9\xcd\xbb x\xf8\xea"), "╔═╗ x°Ω");
}

}  // namespace
