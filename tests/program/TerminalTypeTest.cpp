#include <poll.h>
#include <pty.h>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

#include "program/ProgramSupport.h"

namespace {

struct TerminalSession {
    int status;  // exit status, or 128 + signal
    std::string shown;  // everything the program wrote to the terminal
};

// velorbis on a pseudo-terminal of 80 x 25 with TERM as given (nullopt:
// unset), the keys typed once it has written something.
TerminalSession onTerminal(const std::string& folder, const std::optional<std::string>& term, const std::string& keys) {
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    int master = -1;
    const pid_t child = forkpty(&master, nullptr, nullptr, &size);
    if (child == 0) {
        if (chdir(folder.c_str()) != 0) _exit(120);
        setenv("VELORBIS_DATA", VELORBIS_SOURCE_DIR "/data", 1);
        if (term) setenv("TERM", term->c_str(), 1);
        else unsetenv("TERM");
        execl(VELORBIS_EXECUTABLE, "velorbis", static_cast<char*>(nullptr));
        _exit(127);
    }
    TerminalSession session{-1, ""};
    if (child < 0) return session;
    bool typed = false;
    char buffer[4096];
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
        pollfd ready{master, POLLIN, 0};
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);  // it waits for keys nobody types: a failure
            break;
        }
        if (poll(&ready, 1, 100) == 0) continue;
        const ssize_t got = read(master, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;  // EIO: the program has gone and closed its side
        session.shown.append(buffer, static_cast<std::size_t>(got));
        if (!typed && !keys.empty()) {
            // Give the title screen its moment, then answer it.
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            typed = write(master, keys.data(), keys.size()) == static_cast<ssize_t>(keys.size());
        }
    }
    close(master);
    int status = 0;
    waitpid(child, &status, 0);
    session.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return session;
}

TEST_F(ProgramTest, ATerminalTypeThatCannotMoveTheCursorIsRefusedBeforeTheScreenIsTaken) {
    struct Case {
        std::optional<std::string> term;
        const char* message;
    };
    const Case cases[] = {
        {std::nullopt, "velorbis: TERM is not set;"},
        {"", "velorbis: TERM is not set;"},
        {"dumb", "velorbis: the terminal type \"dumb\" cannot move the cursor;"},
        {"no-such-terminal", "velorbis: the terminal type \"no-such-terminal\" is not known to this system's terminfo"},
        {"\x1b[2J", "velorbis: the terminal type \"\\x1b[2J\" is not known"},
    };
    for (const Case& c : cases) {
        const std::string what = c.term ? "TERM=" + *c.term : "TERM unset";
        const TerminalSession session = onTerminal(work.path(), c.term, "");
        EXPECT_EQ(session.status, 1) << what;
        EXPECT_NE(session.shown.find(c.message), std::string::npos) << what << ": " << session.shown;
        EXPECT_NE(session.shown.find("needs a terminal type that can move the cursor"), std::string::npos) << what;
        EXPECT_EQ(session.shown.find('\x1b'), std::string::npos) << what << ": the screen was taken";
    }
}

TEST_F(ProgramTest, AnAddressableTerminalTypeStartsTheProgram) {
    const TerminalSession session = onTerminal(work.path(), "xterm", "\x1b");
    EXPECT_EQ(session.status, 0);
    EXPECT_NE(session.shown.find("\x1b[?1049h"), std::string::npos) << "the alternate screen was not taken";
}

}  // namespace
