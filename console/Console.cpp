#include "console/Console.h"

#include "console/Backend.h"
#include "console/HeadlessBackend.h"
#include "console/Screen.h"
#include "console/TerminalBackend.h"

#include <cstdlib>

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

bool useTerminalBackend() {
    std::unique_ptr<ConsoleBackend> terminal = makeTerminalBackend();
    if (!terminal) {
        return false;
    }
    replaceBackend(std::move(terminal));
    static bool exitHookInstalled = false;
    if (!exitHookInstalled) {
        exitHookInstalled = true;
        std::atexit(endConsole);  // an exit() from anywhere still gives the terminal back
    }
    return true;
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
