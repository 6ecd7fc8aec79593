// A termination signal is cleaned up after on the main thread, whichever
// thread the system gives it to: the main thread names the files, and a
// clean-up on another thread while it goes on could miss the name it gives
// next.
#include <gtest/gtest.h>

#include <pthread.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <thread>

#include "system/Termination.h"

namespace {

pthread_t childMainThread;
int reportDescriptor = -1;

// The terminal's restorer is called by the clean-up: it says on which thread.
void reportThread() {
    const char* who = pthread_equal(pthread_self(), childMainThread) ? "main" : "other";
    ssize_t ignored = write(reportDescriptor, who, std::char_traits<char>::length(who));
    (void)ignored;
}

// How a worker thread comes to take a signal.
enum class Sent {
    // kill() by another process, which the system gave to the worker: the
    // worker sends it to itself as the kernel would deliver it (SI_USER,
    // another process's number).
    ByAnotherProcess,
    // The worker's own raise(), as abort() does.
    ByTheWorkerItself,
};

struct TakenCase {
    const char* name;
    int signalNumber;
    Sent sent;
    const char* cleanedUpOn;
};

void takeOnWorker(int signalNumber, Sent sent) {
    if (sent == Sent::ByTheWorkerItself) {
        std::raise(signalNumber);
        return;
    }
    siginfo_t info{};
    info.si_signo = signalNumber;
    info.si_code = SI_USER;
    info.si_pid = getppid();
    info.si_uid = getuid();
    syscall(SYS_rt_tgsigqueueinfo, getpid(), static_cast<pid_t>(syscall(SYS_gettid)), signalNumber, &info);
}

TEST(Termination, ASignalTakenByAnotherThreadIsHandledOnTheMainThreadUnlessItIsThatThreadsOwnFault) {
    const TakenCase cases[] = {
        {"SIGUSR1 from another process", SIGUSR1, Sent::ByAnotherProcess, "main"},
        // A fault's number sent by kill is no fault of the worker's.
        {"SIGTRAP from another process", SIGTRAP, Sent::ByAnotherProcess, "main"},
        {"SIGABRT from another process", SIGABRT, Sent::ByAnotherProcess, "main"},
        // The worker's own abort stays with it.
        {"SIGABRT raised by the worker", SIGABRT, Sent::ByTheWorkerItself, "other"},
    };
    for (const TakenCase& c : cases) {
        SCOPED_TRACE(c.name);
        int report[2];
        ASSERT_EQ(pipe(report), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(report[0]);
            childMainThread = pthread_self();
            reportDescriptor = report[1];
            setTerminalRestorer(reportThread);
            installTerminationHandlers();
            // The signal reaches the worker alone; the main thread waits.
            std::thread worker([&c] {
                takeOnWorker(c.signalNumber, c.sent);
                for (;;) pause();
            });
            for (;;) pause();
        }
        close(report[1]);
        char buffer[16] = {};
        const ssize_t got = read(report[0], buffer, sizeof buffer - 1);
        close(report[0]);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_EQ(std::string(buffer, got > 0 ? static_cast<std::size_t>(got) : 0), c.cleanedUpOn);
        ASSERT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(WTERMSIG(status), c.signalNumber);
    }
}

}  // namespace
