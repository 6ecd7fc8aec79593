#include "console/Console.h"

#include "console/Backend.h"
#include "console/HeadlessBackend.h"
#include "console/Screen.h"

namespace {

std::unique_ptr<ConsoleBackend>& backendSlot() {
    static std::unique_ptr<ConsoleBackend> slot;
    return slot;
}

}  // namespace

ConsoleBackend& activeBackend() {
    std::unique_ptr<ConsoleBackend>& slot = backendSlot();
    if (!slot) {
        slot = makeHeadlessBackend();
    }
    return *slot;
}

void replaceBackend(std::unique_ptr<ConsoleBackend> backend) {
    std::unique_ptr<ConsoleBackend>& slot = backendSlot();
    if (slot) {
        slot->end();
    }
    slot = std::move(backend);
}

void useHeadlessBackend() {
    replaceBackend(makeHeadlessBackend());
    selectTextMode();
    setAutoWrap(true);
}

void endConsole() {
    if (backendSlot()) {
        backendSlot()->end();
    }
}

void flushScreen() { activeBackend().present(); }
