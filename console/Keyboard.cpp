#include "console/Keyboard.h"

#include <chrono>

#include "console/Backend.h"
#include "console/Screen.h"

namespace {

// A run polls after every listing row; drawing each row would make the
// terminal, not the computation, set the pace. The eye sees no difference
// between this and every row.
constexpr auto POLL_RENDER_INTERVAL = std::chrono::milliseconds(25);

std::chrono::steady_clock::time_point lastPollRender;

}  // namespace

int readKey() {
    ConsoleBackend& backend = activeBackend();
    backend.present();
    const int code = backend.readKey();
    // The interval starts at the key, not at the frame before the wait: a
    // run that the key starts shows its first rows 25 ms on, and one that
    // finishes sooner draws only its final screen, not a frame nobody sees.
    lastPollRender = std::chrono::steady_clock::now();
    return code;
}

bool keyWaiting() {
    ConsoleBackend& backend = activeBackend();
    const auto now = std::chrono::steady_clock::now();
    if (now - lastPollRender >= POLL_RENDER_INTERVAL) {
        backend.present();
        lastPollRender = now;
    }
    return backend.keyWaiting();
}
