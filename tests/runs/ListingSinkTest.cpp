/*
 * Checks two listing sinks that take the same control text, in which \n moves down, \r returns to
 * the left edge and byte F8 is the degree sign. The screen sink is read back through the headless
 * backend as cells, window bounds and leftover keys, the plain text sink as the UTF-8 string it
 * wrote to a stream.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "console/Console.h"
#include "console/Headless.h"
#include "console/Screen.h"
#include "support/ScreenSupport.h"
#include "runs/ListingSink.h"
#include "runs/RunOutcome.h"

namespace {

TEST(ScreenListing, twoPanelsShareRowFiveAndTheListingScrollsBelow) {
    startHeadlessScreen();
    ScreenListing screen;
    screen.begin(RUN_PANEL_LINE);
    EXPECT_EQ(glyphs(1, 1, 80), "╔" + repeat("═", 78) + "╗");
    EXPECT_EQ(glyphs(1, 5, 80), "╠" + repeat("═", 78) + "╣");
    EXPECT_EQ(glyphs(1, 25, 80), "╚" + repeat("═", 78) + "╝");
    EXPECT_EQ(glyphs(1, 12), "║");
    EXPECT_EQ(glyphs(1, 3, 80), "║" + repeat(" ", 9) + "Calculation in progress - Please Wait.  Press Esc to abort." +
                                    repeat(" ", 10) + "║");
    const TextInfo info = getTextInfo();
    EXPECT_EQ(info.windowLeft, 2);
    EXPECT_EQ(info.windowTop, 6);
    EXPECT_EQ(info.windowRight, 79);
    EXPECT_EQ(info.windowBottom, 24);
    EXPECT_EQ(info.attribute, 0x1F);  // white on blue

    // Writing starts on the window's top row, 6, so two line feeds put Mars on row 8 and two more
    // put the next text on row 10.
    screen.write("\n\n\r  Mars\n\n\r");
    screen.write("x\xF8y\n\r");
    EXPECT_EQ(glyphs(1, 8, 8), "║  Mars ");
    EXPECT_EQ(glyphs(1, 10, 5), "║x°y ");
}

TEST(ScreenListing, onlyEscAborts) {
    struct Case {
        std::vector<int> keys;
        bool aborts;
        std::size_t left;  // keys still queued afterwards
    };
    const Case cases[] = {
        {{}, false, 0},
        {{'a', 27}, false, 1},        // one key a poll
        {{0, 1, 27}, false, 1},       // an extended key is taken whole (Alt-Esc is no Esc)
        {{0, 72}, false, 0},
        {{27}, true, 0},
        {{HEADLESS_NOTHING_WAITING, 27}, false, 1},
    };
    for (const Case& c : cases) {
        useHeadlessBackend();
        queueKeys(c.keys);
        ScreenListing screen;
        // Each case polls once: with 'a' and 27 queued, the poll takes only the 'a', returns false
        // and leaves one key.
        EXPECT_EQ(screen.abortRequested(), c.aborts) << c.keys.size();
        EXPECT_EQ(queuedKeyCount(), c.left) << c.keys.size();
    }
}

TEST(PlainTextListing, utf8LinesWithTheDegreeSign) {
    std::ostringstream listing;
    PlainTextListing text(listing);
    text.begin(RUN_PANEL_LINE);
    text.write("\n\n\r  Moon\n\n\r");
    text.notice("Index file not found !!!\r\n");   // not part of the listing
    // The literal is split after \xF8 because the hex escape would otherwise take in the digits 26
    // as well.
    text.write("   1 Jan 1995               5h07m03.25s      -23\xF8" "26'21.4\"      0.50\n\r");
    EXPECT_FALSE(text.abortRequested());
    EXPECT_EQ(listing.str(), "\n\n  Moon\n\n   1 Jan 1995               5h07m03.25s      -23°26'21.4\"      0.50\n");
}

}  // namespace
