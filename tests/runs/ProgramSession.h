// Runs the whole program headless, as a user at the keyboard would: keys from
// a script, the screen captured whenever the program waits for a key.
//
// The keys of `keys` are queued at start, so a run polling the keyboard sees
// them; the keys of `later` are handed out only when the program blocks in
// readKey with nothing queued (a user pressing a key once the box is shown).
#pragma once

#include <string>
#include <vector>

#include "console/Console.h"
#include "console/Headless.h"
#include "support/TestDate.h"
#include "support/ScreenSupport.h"
#include "shell/Velorbis.h"

struct SessionResult {
    int status = -1;
    std::vector<ScreenRows> screens;  // the screen at every blocking key read

    // The first captured screen with the text on some row, or null.
    const ScreenRows* screenShowing(const std::string& text) const {
        for (const ScreenRows& rows : screens)
            for (int r = 1; r <= SCREEN_ROWS; ++r)
                if (rows[r].find(text) != std::string::npos) return &rows;
        return nullptr;
    }
};

inline SessionResult runSession(const std::vector<int>& keys, std::vector<int> later,
                                const std::string& dataFolder = VELORBIS_SOURCE_DIR "/data/") {
    SessionResult result;
    useHeadlessBackend();
    queueKeys(keys);
    std::size_t next = 0;
    setKeysExhaustedHook([&]() -> int {
        if (next < later.size()) return later[next++];
        throw HeadlessKeysExhausted();
    });
    setBeforeKeyReadHook([&] {
        if (queuedKeyCount() == 0) result.screens.push_back(captureScreen());
    });
    char name[] = "velorbis";
    char* argv[] = {name, nullptr};
    const ShellPlatform platform{nullptr, nullptr, dataFolder.c_str()};
    try {
        result.status = runVelorbis(1, argv, platform, TEST_TODAY);
    } catch (const HeadlessKeysExhausted&) {
        ADD_FAILURE() << "the program waited for a key the script does not have";
    }
    setKeysExhaustedHook({});
    setBeforeKeyReadHook({});
    return result;
}

// Key sequences of the forms.
namespace keys {

constexpr int ENTER = 13, TAB = 9, ESC = 27, SPACE = 32;

inline void add(std::vector<int>& to, std::initializer_list<int> codes) { to.insert(to.end(), codes); }
inline void add(std::vector<int>& to, const std::string& text) {
    for (char c : text) to.push_back(static_cast<unsigned char>(c));
}
inline void repeat(std::vector<int>& to, int code, int times) {
    for (int i = 0; i < times; ++i) to.push_back(code);
}
// Clears a text field being edited: Delete over its whole width.
inline void clearField(std::vector<int>& to, int width) {
    for (int i = 0; i < width; ++i) add(to, {0, 83});
}
// From any main menu field to "Quit program" and out.
inline void quitFromMainMenu(std::vector<int>& to) {
    repeat(to, TAB, 5);
    add(to, {ENTER});
}
// Presses of Space that step a month toggle from the current month to month.
inline int monthSteps(int month) {
    const int current = TEST_TODAY.month;
    return (month - current + 12) % 12;
}

}  // namespace keys
