#include "console/Termination.h"

#include <csignal>

#include "console/TemporaryFiles.h"

namespace {

constexpr int TERMINATION_SIGNALS[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};

void (*volatile terminalRestorer)() = nullptr;
bool installed = false;

void onTerminationSignal(int signalNumber) {
    removeRegisteredTemporaryFiles();
    if (void (*restore)() = terminalRestorer) {
        restore();
    }
    // SA_RESETHAND has put the default action back; the signal is blocked
    // while we are in here, so it takes effect as soon as we return.
    std::raise(signalNumber);
}

}  // namespace

void installTerminationHandlers() {
    if (installed) {
        return;
    }
    installed = true;
    for (int signalNumber : TERMINATION_SIGNALS) {
        struct sigaction previous {};
        sigaction(signalNumber, nullptr, &previous);
        if (previous.sa_handler == SIG_IGN) {
            continue;  // e.g. started under nohup
        }
        struct sigaction action {};
        action.sa_handler = onTerminationSignal;
        sigemptyset(&action.sa_mask);
        for (int other : TERMINATION_SIGNALS) {
            sigaddset(&action.sa_mask, other);
        }
        action.sa_flags = SA_RESETHAND;
        sigaction(signalNumber, &action, nullptr);
    }
}

void setTerminalRestorer(void (*restorer)()) { terminalRestorer = restorer; }
