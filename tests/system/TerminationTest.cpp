// A termination signal is cleaned up after on the main thread, whichever
// thread the system gives it to: the main thread names the files, and a
// clean-up on another thread while it goes on could miss the name it gives
// next.
#include <gtest/gtest.h>

#include <pthread.h>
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

TEST(Termination, ASignalTakenByAnotherThreadIsHandledOnTheMainThread) {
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
        // The signal is sent to the worker alone; the main thread waits.
        std::thread worker([] {
            pthread_kill(pthread_self(), SIGUSR1);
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
    EXPECT_EQ(std::string(buffer, got > 0 ? static_cast<std::size_t>(got) : 0), "main");
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGUSR1);
}

}  // namespace
