// The headless console for tests: keys come from a script, the screen is read
// back through readCell, screenRowUtf8 and cursorScreenPosition (Screen.h).
//
//   useHeadlessBackend();                 // fresh screen, empty script
//   queueKeys({0, 80, 13, 27});           // Down, Enter, Esc
//   queueText("1998");                    // one code per character
//   ... run program code that calls readKey()/keyWaiting() ...
//
// keyWaiting() is true while the script holds a key. The marker
// HEADLESS_NOTHING_WAITING makes one keyWaiting() poll answer false (and is
// used up by it), so a run can be let through N rows before a key "arrives":
//   queueKeys({HEADLESS_NOTHING_WAITING, HEADLESS_NOTHING_WAITING, 27});
// readKey() skips such markers.
//
// When readKey() finds the script empty, the program would wait forever; the
// exhausted hook is called instead and its result is the key delivered. The
// default hook throws HeadlessKeysExhausted so the test fails at once rather
// than hangs. (This exception exists for tests only; program code never
// throws or catches it.)
#pragma once

#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string_view>
#include <vector>

constexpr int HEADLESS_NOTHING_WAITING = -1;

struct HeadlessKeysExhausted : std::runtime_error {
    HeadlessKeysExhausted() : std::runtime_error("readKey() with no scripted keys left") {}
};

void queueKeys(const std::vector<int>& codes);
void queueText(std::string_view text);
void clearQueuedKeys();
// Entries left in the script, markers included.
std::size_t queuedKeyCount();
// Codes delivered by readKey() since useHeadlessBackend().
std::size_t headlessKeysRead();

// Replaces the exhausted hook; an empty function restores the default.
void setKeysExhaustedHook(std::function<int()> hook);

// Called by every readKey() after the screen was presented and before the
// key is taken: the moment a user would look at the screen. Empty: none.
void setBeforeKeyReadHook(std::function<void()> hook);

// How often the screen was presented (flushScreen, readKey, throttled polls).
std::size_t headlessPresentCount();
