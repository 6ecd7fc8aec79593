// Tests drive the program with scripted keys and must fail, not hang, when
// the program wants more keys than the script holds.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "console/Console.h"
#include "console/Headless.h"
#include "console/Keyboard.h"
#include "console/Screen.h"

namespace {

class Headless : public ::testing::Test {
protected:
    void SetUp() override { useHeadlessBackend(); }
};

TEST_F(Headless, DeliversScriptedCodesInOrderIncludingExtendedPairs) {
    queueKeys({0, 72, 13});
    queueText("a1");
    EXPECT_EQ(queuedKeyCount(), 5u);
    EXPECT_TRUE(keyWaiting());
    EXPECT_EQ(readKey(), 0);
    EXPECT_EQ(readKey(), 72);
    EXPECT_EQ(readKey(), 13);
    EXPECT_EQ(readKey(), 'a');
    EXPECT_EQ(readKey(), '1');
    EXPECT_FALSE(keyWaiting());
    EXPECT_EQ(headlessKeysRead(), 5u);
}

TEST_F(Headless, ReadingWithAnEmptyScriptThrowsInsteadOfBlocking) {
    queueKeys({27});
    EXPECT_EQ(readKey(), 27);
    EXPECT_THROW(readKey(), HeadlessKeysExhausted);
}

TEST_F(Headless, ExhaustedHookSuppliesTheKeyAndCanInspectTheScreen) {
    consolePrintf("Press any key");
    std::string seen;
    setKeysExhaustedHook([&] {
        seen = screenRowUtf8(1).substr(0, 13);
        return 27;
    });
    EXPECT_EQ(readKey(), 27);
    EXPECT_EQ(seen, "Press any key");
    setKeysExhaustedHook(nullptr);
    EXPECT_THROW(readKey(), HeadlessKeysExhausted);
}

TEST_F(Headless, NothingWaitingMarkersHoldBackAKeyForThatManyPolls) {
    queueKeys({HEADLESS_NOTHING_WAITING, HEADLESS_NOTHING_WAITING, 27});
    EXPECT_FALSE(keyWaiting());
    EXPECT_FALSE(keyWaiting());
    EXPECT_TRUE(keyWaiting());
    EXPECT_TRUE(keyWaiting());  // polling does not use the key up
    EXPECT_EQ(readKey(), 27);
    EXPECT_FALSE(keyWaiting());
}

TEST_F(Headless, ReadKeySkipsMarkers) {
    queueKeys({HEADLESS_NOTHING_WAITING, 'x'});
    EXPECT_EQ(readKey(), 'x');
}

TEST_F(Headless, TheScreenIsPresentedBeforeEveryBlockingRead) {
    queueKeys({'a', 'b'});
    std::size_t presentsAtRead = 0;
    setBeforeKeyReadHook([&] { presentsAtRead = headlessPresentCount(); });
    const std::size_t before = headlessPresentCount();
    readKey();
    EXPECT_EQ(presentsAtRead, before + 1);
    readKey();
    EXPECT_EQ(presentsAtRead, before + 2);
}

TEST_F(Headless, UseHeadlessBackendStartsAfresh) {
    queueKeys({'a'});
    setTextWindow(5, 5, 10, 10);
    setAutoWrap(false);
    consolePrintf("x");
    useHeadlessBackend();
    EXPECT_EQ(queuedKeyCount(), 0u);
    EXPECT_EQ(readCell(5, 5).character, ' ');
    EXPECT_EQ(getTextInfo().windowLeft, 1);
    EXPECT_TRUE(autoWrap());
    EXPECT_THROW(readKey(), HeadlessKeysExhausted);
}

TEST_F(Headless, PollingTheKeyboardPresentsAtALimitedRate) {
    // A run polls after every row; presenting each time would let the
    // terminal set the pace. At most one present per 25 ms may happen.
    const auto start = std::chrono::steady_clock::now();
    const std::size_t before = headlessPresentCount();
    for (int poll = 0; poll < 20000; ++poll) {
        keyWaiting();
    }
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
                             std::chrono::steady_clock::now() - start).count();
    EXPECT_LE(headlessPresentCount() - before, static_cast<std::size_t>(elapsed / 25 + 2));
}

TEST_F(Headless, TheIntervalOfPollingPresentsStartsAtTheKey) {
    // The user took longer than the interval to press the key that starts a
    // run: the screen was presented before the wait, so the run's first poll
    // has nothing new to show yet.
    queueKeys({'a'});
    setBeforeKeyReadHook([] { std::this_thread::sleep_for(std::chrono::milliseconds(40)); });
    readKey();
    const std::size_t before = headlessPresentCount();
    keyWaiting();
    EXPECT_EQ(headlessPresentCount(), before);
}

}  // namespace
