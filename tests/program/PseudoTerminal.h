// The velorbis executable on a pseudo-terminal of 80 x 25, as on a user's
// terminal: the test types keys and reads everything the program shows.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <utmp.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

class PseudoTerminal {
public:
    // Starts velorbis in the folder, with TERM as given (nullopt: unset).
    PseudoTerminal(const std::string& folder, const std::optional<std::string>& term) : folder_(folder) {
        winsize size{};
        size.ws_row = 25;
        size.ws_col = 80;
        if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) return;
        tcgetattr(slave_, &modesBefore_);
        pid_ = fork();
        if (pid_ == 0) {
            close(master_);
            if (login_tty(slave_) != 0 || chdir(folder.c_str()) != 0) _exit(120);
            const rlimit noCore{0, 0};
            setrlimit(RLIMIT_CORE, &noCore);  // a core file would change the folder
            setenv("VELORBIS_DATA", VELORBIS_SOURCE_DIR "/data", 1);
            if (term) setenv("TERM", term->c_str(), 1);
            else unsetenv("TERM");
            execl(VELORBIS_EXECUTABLE, "velorbis", static_cast<char*>(nullptr));
            _exit(127);
        }
        // The test keeps its own end of the terminal open, so its modes can
        // be read after the program has gone.
    }
    ~PseudoTerminal() {
        if (pid_ > 0 && status_ < 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (master_ >= 0) close(master_);
        if (slave_ >= 0) close(slave_);
    }
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }
    const std::string& shown() const { return shown_; }

    void type(const std::string& keys) {
        if (write(master_, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size())) shown_ += "<keys lost>";
    }

    // Reads until the program has shown nothing new for quietMs.
    void settle(int quietMs = 300) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline && readFor(quietMs)) {
        }
    }

    // Waits, reading, until the program has ended: its status, 128 + the
    // signal that ended it, or -1 when it is still running after 10 seconds.
    int finish() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (status_ < 0 && std::chrono::steady_clock::now() < deadline) {
            readFor(50);
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_)
                status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        while (readFor(0)) {
        }
        return status_;
    }

    // Whether the terminal's modes are those it had before the program.
    bool modesRestored() const {
        termios now{};
        if (tcgetattr(slave_, &now) != 0) return false;
        return now.c_iflag == modesBefore_.c_iflag && now.c_oflag == modesBefore_.c_oflag &&
               now.c_lflag == modesBefore_.c_lflag && now.c_cflag == modesBefore_.c_cflag &&
               std::memcmp(now.c_cc, modesBefore_.c_cc, sizeof now.c_cc) == 0;
    }

    // Stops the program and waits until it is stopped: kill() returns before
    // a program running on another processor has taken the signal.
    bool stop() {
        if (kill(pid_, SIGSTOP) != 0) return false;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < deadline) {
            std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
            std::string line;
            std::getline(stat, line);
            const std::size_t end = line.rfind(')');  // the name in brackets may hold blanks
            if (end != std::string::npos && end + 2 < line.size() && line[end + 2] == 'T') return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    // Whether the program holds a file of the folder open (named or not).
    bool holdsFileIn(const std::string& folder) const {
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator("/proc/" + std::to_string(pid_) + "/fd", error)) {
            const std::string target = std::filesystem::read_symlink(entry.path(), error).string();
            if (!error && target.rfind(folder + "/", 0) == 0) return true;
        }
        return false;
    }

private:
    // One read of what is there within timeoutMs; false when nothing came.
    bool readFor(int timeoutMs) {
        pollfd ready{master_, POLLIN, 0};
        if (poll(&ready, 1, timeoutMs) <= 0) return false;
        char buffer[8192];
        const ssize_t got = read(master_, buffer, sizeof buffer);
        if (got <= 0) return false;
        shown_.append(buffer, static_cast<std::size_t>(got));
        return true;
    }

    std::string folder_;
    int master_ = -1;
    int slave_ = -1;
    pid_t pid_ = -1;
    int status_ = -1;
    termios modesBefore_{};
    std::string shown_;
};
