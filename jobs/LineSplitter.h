// Lines out of a byte stream that arrives in pieces of any size, with a cap
// on the length of a line so that no input, however it is made, makes one
// line hold more than the cap in memory.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

class LineSplitter {
public:
    explicit LineSplitter(std::size_t limit) : limit_(limit) {}

    // onLine(text, overlong) for each line ended in these bytes: text is the
    // line without its '\n' (a '\r' before it stays), valid during the call;
    // a line longer than the limit comes as overlong with no text. Stops
    // early, and returns false, when onLine returns false.
    template <typename OnLine>
    bool feed(std::string_view bytes, OnLine&& onLine) {
        while (!bytes.empty()) {
            std::size_t end = bytes.find('\n');
            std::string_view piece = bytes.substr(0, end);
            bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
            if (!overlong_ && partial_.size() + piece.size() > limit_) {
                overlong_ = true;
                partial_.clear();
            }
            if (end == std::string_view::npos) {
                if (!overlong_) partial_.append(piece);
                return true;
            }
            bool going;
            if (overlong_) {
                overlong_ = false;
                going = onLine(std::string_view{}, true);
            } else if (partial_.empty()) {
                going = onLine(piece, false);
            } else {
                partial_.append(piece);
                going = onLine(std::string_view(partial_), false);
                partial_.clear();
            }
            if (!going) return false;
        }
        return true;
    }

    // The last line, when the stream does not end with '\n'.
    template <typename OnLine>
    bool finish(OnLine&& onLine) {
        if (!overlong_ && partial_.empty()) return true;
        return feed("\n", onLine);
    }

private:
    std::size_t limit_;
    std::string partial_;
    bool overlong_ = false;
};
