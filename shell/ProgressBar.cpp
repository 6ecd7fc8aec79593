/*
 * Draws a progress line that is rewritten in place, and draws nothing when the stream is not a
 * terminal. update sets drawn_, which tells clear there is a line to wipe.
 */
#include "shell/ProgressBar.h"

#include <unistd.h>

namespace {

constexpr auto SHOWN_AFTER = std::chrono::seconds(1);
constexpr auto REDRAWN_EVERY = std::chrono::milliseconds(100);
constexpr int BAR_WIDTH = 30;

}  // namespace

ProgressBar::ProgressBar(std::FILE* stream, std::string label)
    : stream_(stream), label_(std::move(label)), terminal_(isatty(fileno(stream)) == 1),
      start_(std::chrono::steady_clock::now()) {}

void ProgressBar::update(long long done, long long size) {
    if (!terminal_) return;
    const auto now = std::chrono::steady_clock::now();
    // Short jobs show nothing; later calls redraw at most every 100 ms.
    if (now - start_ < SHOWN_AFTER || (drawn_ && now - lastDrawn_ < REDRAWN_EVERY)) return;
    lastDrawn_ = now;
    drawn_ = true;
    if (size > 0) {
        // Capped at 1.0 to keep the bar within its width; 50 of 200 gives 7 marks and 25%.
        const double part = done >= size ? 1.0 : static_cast<double>(done) / static_cast<double>(size);
        const int filled = static_cast<int>(part * BAR_WIDTH);
        std::fprintf(stream_, "\r%s [%-*s] %3d%%", label_.c_str(), BAR_WIDTH, std::string(filled, '#').c_str(),
                     static_cast<int>(part * 100));
    } else {
        std::fprintf(stream_, "\r%s %lld MB", label_.c_str(), done / 1000000);
    }
    std::fflush(stream_);
}

void ProgressBar::clear() {
    if (!drawn_) return;
    drawn_ = false;
    // Returns to the line's start and erases to its end.
    std::fprintf(stream_, "\r\033[K");
    std::fflush(stream_);
}
