#include "console/HeadlessBackend.h"

#include <deque>
#include <utility>

#include "console/Headless.h"

namespace {

struct HeadlessState {
    std::deque<int> script;
    std::size_t keysRead = 0;
    std::size_t presents = 0;
    std::function<int()> exhaustedHook;
    std::function<void()> beforeReadHook;
};

HeadlessState& state() {
    static HeadlessState s;
    return s;
}

class HeadlessBackend : public ConsoleBackend {
public:
    void present() override { ++state().presents; }

    int readKey() override {
        HeadlessState& s = state();
        if (s.beforeReadHook) {
            s.beforeReadHook();
        }
        while (!s.script.empty() && s.script.front() == HEADLESS_NOTHING_WAITING) {
            s.script.pop_front();
        }
        int code;
        if (s.script.empty()) {
            if (s.exhaustedHook) {
                code = s.exhaustedHook();
            } else {
                throw HeadlessKeysExhausted();
            }
        } else {
            code = s.script.front();
            s.script.pop_front();
        }
        ++s.keysRead;
        return code;
    }

    bool keyWaiting() override {
        HeadlessState& s = state();
        if (!s.script.empty() && s.script.front() == HEADLESS_NOTHING_WAITING) {
            s.script.pop_front();
            return false;
        }
        return !s.script.empty();
    }

    void end() override {}
};

}  // namespace

std::unique_ptr<ConsoleBackend> makeHeadlessBackend() {
    HeadlessState& s = state();
    s.script.clear();
    s.keysRead = 0;
    s.presents = 0;
    s.exhaustedHook = nullptr;
    s.beforeReadHook = nullptr;
    return std::make_unique<HeadlessBackend>();
}

void queueKeys(const std::vector<int>& codes) {
    state().script.insert(state().script.end(), codes.begin(), codes.end());
}

void queueText(std::string_view text) {
    for (char c : text) {
        state().script.push_back(static_cast<unsigned char>(c));
    }
}

void clearQueuedKeys() { state().script.clear(); }

std::size_t queuedKeyCount() { return state().script.size(); }

std::size_t headlessKeysRead() { return state().keysRead; }

void setKeysExhaustedHook(std::function<int()> hook) { state().exhaustedHook = std::move(hook); }

void setBeforeKeyReadHook(std::function<void()> hook) { state().beforeReadHook = std::move(hook); }

std::size_t headlessPresentCount() { return state().presents; }
