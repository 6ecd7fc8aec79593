#include "system/Termination.h"

#include <csignal>

#include "system/TemporaryFiles.h"

namespace {

// Every signal whose default action ends the process and that a process may
// catch; the real-time signals are added when the handlers are installed.
constexpr int TERMINATION_SIGNALS[] = {
    SIGHUP,  SIGINT,    SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU,
    SIGXFSZ, SIGPIPE,   SIGIO,   SIGPWR,  SIGSYS,  SIGTRAP, SIGABRT, SIGILL,    SIGFPE,  SIGSEGV,
    SIGBUS,
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};

void (*volatile terminalRestorer)() = nullptr;
bool installed = false;

void onTerminationSignal(int signalNumber) {
    removeRegisteredTemporaryFiles();
    if (void (*restore)() = terminalRestorer) {
        restore();
    }
    // SA_RESETHAND has put the default action back; the signal is blocked
    // while we are in here, so it takes effect as soon as we return (a fault
    // that recurs on return meets the default action too).
    std::raise(signalNumber);
}

void catchSignal(int signalNumber) {
    struct sigaction previous {};
    if (sigaction(signalNumber, nullptr, &previous) != 0) {
        return;
    }
    // Only where nothing else has a say: a signal ignored at start (nohup)
    // stays ignored, and a handler already there (a sanitizer's, say) stays.
    if ((previous.sa_flags & SA_SIGINFO) != 0 || previous.sa_handler != SIG_DFL) {
        return;
    }
    struct sigaction action {};
    action.sa_handler = onTerminationSignal;
    sigfillset(&action.sa_mask);  // one clean-up at a time
    action.sa_flags = SA_RESETHAND;
    sigaction(signalNumber, &action, nullptr);
}

}  // namespace

void installTerminationHandlers() {
    if (installed) {
        return;
    }
    installed = true;
    for (int signalNumber : TERMINATION_SIGNALS) {
        catchSignal(signalNumber);
    }
    for (int signalNumber = SIGRTMIN; signalNumber <= SIGRTMAX; ++signalNumber) {
        catchSignal(signalNumber);
    }
}

void setTerminalRestorer(void (*restorer)()) { terminalRestorer = restorer; }
