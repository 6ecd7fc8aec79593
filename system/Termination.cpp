#include "system/Termination.h"

#include <pthread.h>

#include <csignal>
#include <unistd.h>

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

// Signals that the program's own faults raise: they cannot wait.
bool isFault(int signalNumber) {
    switch (signalNumber) {
        case SIGSEGV:
        case SIGBUS:
        case SIGFPE:
        case SIGILL:
        case SIGTRAP:
        case SIGSYS:
        case SIGABRT: return true;
        default: return false;
    }
}

// The thread that names the files: global constructors run on the main
// thread, before any other can start.
const pthread_t mainThread = pthread_self();

// Whether the signal is a fault of the thread that takes it: raised by the
// kernel for what the thread did (a positive si_code), or raised by the
// thread itself (raise, abort). A fault's number sent by kill from
// elsewhere is no fault of any thread, and is handled as any other signal.
bool ownFault(int signalNumber, const siginfo_t* info) {
    if (!isFault(signalNumber)) return false;
    if (info == nullptr || info->si_code > 0) return true;
    return info->si_code == SI_TKILL && info->si_pid == getpid();
}

void (*volatile terminalRestorer)() = nullptr;
bool installed = false;
volatile std::sig_atomic_t deferring = 0;
volatile std::sig_atomic_t deferredSignal = 0;

void onTerminationSignal(int signalNumber, siginfo_t* info, void*);

void setHandler(int signalNumber) {
    struct sigaction action {};
    action.sa_sigaction = onTerminationSignal;
    sigfillset(&action.sa_mask);  // one clean-up at a time
    action.sa_flags = SA_SIGINFO | SA_RESTART;
    sigaction(signalNumber, &action, nullptr);
}

[[noreturn]] void endBySignal(int signalNumber) {
    removeRegisteredTemporaryFiles();
    if (void (*restore)() = terminalRestorer) {
        restore();
    }
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(signalNumber, &fallback, nullptr);
    // The signal is blocked while we are in the handler, so it takes effect
    // as soon as it is unblocked (a fault that recurs on return meets the
    // default action too).
    std::raise(signalNumber);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signalNumber);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    for (;;) std::raise(signalNumber);
}

void onTerminationSignal(int signalNumber, siginfo_t* info, void*) {
    // A write past the file-size limit makes the kernel send SIGXFSZ as if
    // from the process itself; caught, the write fails with EFBIG instead,
    // which the file layer reports. Sent by another process, it ends the
    // program like any other.
    if (signalNumber == SIGXFSZ && info != nullptr &&
        (info->si_code == SI_KERNEL || (info->si_code == SI_USER && info->si_pid == getpid())))
        return;
    // A signal sent to the process may be taken by any thread that does not
    // block it. Cleaned up on another thread while the main thread goes on,
    // a file the main thread names the moment after would be left behind:
    // the main thread is sent the signal instead, and is interrupted where it
    // stands. It goes as a queued signal, so that it still counts as sent
    // from outside there.
    const bool own = ownFault(signalNumber, info);
    if (!own && !pthread_equal(pthread_self(), mainThread)) {
        pthread_sigqueue(mainThread, signalNumber, sigval{});
        return;
    }
    if (deferring && !own) {
        if (deferredSignal == 0) deferredSignal = signalNumber;
        return;
    }
    endBySignal(signalNumber);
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
    setHandler(signalNumber);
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

void deferTermination() {
    installTerminationHandlers();
    deferredSignal = 0;
    deferring = 1;
}

void endDeferredTermination() {
    deferring = 0;
    if (const int signalNumber = deferredSignal) {
        deferredSignal = 0;
        sigset_t all, previous;
        sigfillset(&all);
        sigprocmask(SIG_BLOCK, &all, &previous);
        endBySignal(signalNumber);
    }
}
