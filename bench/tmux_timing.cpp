// Times one keypress in a tmux pane to the moment the pane shows a text,
// through a single tmux control-mode client: the key goes out and the pane is
// read back over one open connection, so no tmux process is started while the
// clock runs (a tmux command started from a shell costs milliseconds, more
// than the rendering being measured). The pane is read again only after tmux
// has reported output from it: a client asking over and over would keep the
// tmux server busy, and both would take processor time from the program
// being measured. Prints the milliseconds on stdout.
//   tmux_timing [-n RUNS] [-r "KEY ..."] [-g] [-o] SOCKET_NAME TARGET KEY TEXT [TIMEOUT_SECONDS]
// SOCKET_NAME is tmux's -L name, TARGET the pane (as for send-keys -t), KEY a
// tmux key name. Exit status 1 when the text did not show within the timeout
// (default 30 s), 2 on bad arguments or when tmux could not be started.
//
// With -n, the key is timed RUNS times, one time a line. After each, the keys
// of -r go out one by one, each once the pane has taken the one before it (its
// cells or their colours changed, and TEXT is gone), and the next run starts
// as soon as the last has been taken: the runs follow one another as closely
// as the terminal allows, as a benchmark's iterations do. Runs a person starts
// come after seconds of idling instead, when the processor is slower to get
// going; the caller can time those one at a time.
//
// With -g, TEXT is on the pane when KEY goes out (KEY may be several keys,
// the first of which takes it away): the time runs until the pane shows TEXT
// again after it has written something, its first output being the one that
// took TEXT away. (Waiting for a capture without TEXT could miss it: the
// text may be back before the capture is taken.)
//
// With -o, each line has a second time: to the last output tmux reported
// before it answered the capture that showed TEXT, i.e. the moment the
// terminal had the bytes of the frame, without the capture's own round trip
// (which the first time includes). Both are conservative: a notification is
// timed when this program reads it, after tmux has relayed it.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

class ControlClient {
public:
    bool start(const char* socketName, const char* target) {
        int toTmux[2];
        int fromTmux[2];
        if (pipe(toTmux) != 0 || pipe(fromTmux) != 0) return false;
        pid_ = fork();
        if (pid_ < 0) return false;
        if (pid_ == 0) {
            dup2(toTmux[0], STDIN_FILENO);
            dup2(fromTmux[1], STDOUT_FILENO);
            close(toTmux[1]);
            close(fromTmux[0]);
            execlp("tmux", "tmux", "-L", socketName, "-f", "/dev/null", "-C", "attach", "-t", target,
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        close(toTmux[0]);
        close(fromTmux[1]);
        in_ = toTmux[1];
        out_ = fromTmux[0];
        // The attach answers with a reply block of its own, before any of
        // ours: read up to the reply that names itself, and every later reply
        // belongs to the command sent last. A command that comes before the
        // attach is complete fails ("no current client"): ask again.
        for (int attempt = 0; attempt < 100; ++attempt) {
            if (!send("display-message -p tmux_timing_ready")) return false;
            std::string reply;
            while (nextReply(reply))
                if (reply.find("tmux_timing_ready") != std::string::npos) return true;
            if (lastWasError_) continue;
            return false;
        }
        return false;
    }

    ~ControlClient() {
        if (in_ >= 0) close(in_);
        if (out_ >= 0) close(out_);
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }

    // Sends one command and collects its reply; false on an error or when
    // tmux went away.
    bool command(const std::string& text, std::string& reply) { return send(text) && nextReply(reply); }

    // When the output last reported before the latest reply's %begin was
    // read: the pane had written it before tmux carried out that command.
    std::chrono::steady_clock::time_point outputBeforeReply() const { return outputBeforeReply_; }

    // Whether the pane has written anything since the last call.
    bool takeOutput() {
        const bool seen = sawOutput_;
        sawOutput_ = false;
        return seen;
    }

    // Waits until tmux reports output from a pane or timeoutMs has passed;
    // false on a timeout or when tmux went away.
    bool waitForOutput(int timeoutMs) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (!sawOutput_) {
            std::string l;
            if (buffer_.find('\n') == std::string::npos) {
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                    deadline - std::chrono::steady_clock::now());
                pollfd readable{out_, POLLIN, 0};
                if (left.count() <= 0 || poll(&readable, 1, static_cast<int>(left.count()) + 1) <= 0) return false;
            }
            if (!readLine(l)) return false;
            noteOutput(l);
        }
        return true;
    }

private:
    bool send(const std::string& text) {
        const std::string line = text + "\n";
        return write(in_, line.data(), line.size()) == static_cast<ssize_t>(line.size());
    }

    // The lines between the next %begin and its %end (notifications outside
    // the blocks are skipped); false on %error or end of output.
    bool nextReply(std::string& reply) {
        reply.clear();
        lastWasError_ = false;
        bool inside = false;
        for (;;) {
            std::string l;
            if (!readLine(l)) return false;
            if (!inside) {
                inside = l.rfind("%begin", 0) == 0;
                if (inside) outputBeforeReply_ = lastOutput_;
                noteOutput(l);
                continue;
            }
            if (l.rfind("%end", 0) == 0) return true;
            if (l.rfind("%error", 0) == 0) {
                lastWasError_ = true;
                return false;
            }
            reply += l;
            reply += '\n';
        }
    }

    void noteOutput(const std::string& line) {
        if (line.rfind("%output", 0) == 0 || line.rfind("%extended-output", 0) == 0) {
            sawOutput_ = true;
            lastOutput_ = readAt_;
        }
    }

    bool readLine(std::string& line) {
        for (;;) {
            const std::size_t end = buffer_.find('\n');
            if (end != std::string::npos) {
                line = buffer_.substr(0, end);
                buffer_.erase(0, end + 1);
                return true;
            }
            char chunk[65536];
            const ssize_t n = read(out_, chunk, sizeof chunk);
            if (n <= 0) return false;
            // Lines are timed by the read that completed them.
            readAt_ = std::chrono::steady_clock::now();
            buffer_.append(chunk, static_cast<std::size_t>(n));
        }
    }

    pid_t pid_ = -1;
    int in_ = -1;
    int out_ = -1;
    std::string buffer_;
    bool lastWasError_ = false;
    bool sawOutput_ = false;
    std::chrono::steady_clock::time_point readAt_{};
    std::chrono::steady_clock::time_point lastOutput_{};
    std::chrono::steady_clock::time_point outputBeforeReply_{};
};

}  // namespace

namespace {

// The pane as drawn, colours included.
bool capture(ControlClient& tmux, const std::string& target, std::string& pane) {
    return tmux.command("capture-pane -p -e -t " + target, pane);
}

// Sends KEY and waits until the pane shows TEXT; the milliseconds, or a
// negative number (-1 timed out, -2 tmux failed). toOutput gets the
// milliseconds to the last output before the capture that showed TEXT.
double timeKey(ControlClient& tmux, const std::string& target, const std::string& key, const std::string& text,
               double timeoutSeconds, bool goneFirst, double& toOutput) {
    std::string reply;
    tmux.takeOutput();
    const auto start = std::chrono::steady_clock::now();
    if (!tmux.command("send-keys -t " + target + " " + key, reply)) return -2;
    bool gone = !goneFirst;
    for (;;) {
        // Output reported before the capture's reply is in the capture; only
        // output reported after it calls for another look.
        if (tmux.takeOutput()) gone = true;
        if (!tmux.command("capture-pane -p -t " + target, reply)) return -2;
        const auto now = std::chrono::steady_clock::now();
        const std::chrono::duration<double, std::milli> elapsed = now - start;
        const bool shown = reply.find(text) != std::string::npos;
        if (shown && gone) {
            const std::chrono::duration<double, std::milli> output = tmux.outputBeforeReply() - start;
            toOutput = output.count() > 0 ? output.count() : elapsed.count();
            return elapsed.count();
        }
        if (!shown) gone = true;
        const double left = timeoutSeconds * 1000.0 - elapsed.count();
        if (left <= 0) return -1;
        if (!tmux.takeOutput() && !tmux.waitForOutput(static_cast<int>(left))) return -1;
        gone = true;
    }
}

// Sends KEY and waits until the pane differs from how it was and no longer
// shows TEXT; false on a timeout or when tmux failed.
bool sendAndSettle(ControlClient& tmux, const std::string& target, const std::string& key, const std::string& text,
                   double timeoutSeconds) {
    std::string before;
    std::string reply;
    if (!capture(tmux, target, before)) return false;
    if (!tmux.command("send-keys -t " + target + " " + key, reply)) return false;
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<long>(timeoutSeconds * 1000.0));
    for (;;) {
        tmux.takeOutput();
        std::string now;
        if (!capture(tmux, target, now)) return false;
        if (now != before && now.find(text) == std::string::npos) return true;
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        if (!tmux.takeOutput() && !tmux.waitForOutput(static_cast<int>(left.count()))) return false;
    }
}

std::vector<std::string> words(const std::string& text) {
    std::vector<std::string> out;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t begin = text.find_first_not_of(' ', at);
        if (begin == std::string::npos) break;
        const std::size_t end = text.find(' ', begin);
        out.push_back(text.substr(begin, end == std::string::npos ? std::string::npos : end - begin));
        at = end == std::string::npos ? text.size() : end;
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 1;
    std::vector<std::string> reset;
    bool goneFirst = false;
    bool withOutput = false;
    int first = 1;
    while (first + 1 < argc && argv[first][0] == '-') {
        const std::string option = argv[first];
        if (option == "-g" || option == "-o") {
            (option == "-g" ? goneFirst : withOutput) = true;
            first += 1;
            continue;
        }
        if (option == "-n") {
            runs = std::atoi(argv[first + 1]);
        } else if (option == "-r") {
            reset = words(argv[first + 1]);
        } else {
            break;
        }
        first += 2;
    }
    if (argc - first < 4 || runs < 1) {
        std::fprintf(stderr, "usage: %s [-n RUNS] [-r \"KEY ...\"] [-g] [-o] SOCKET_NAME TARGET KEY TEXT [TIMEOUT_SECONDS]\n",
                     argv[0]);
        return 2;
    }
    const std::string target = argv[first + 1];
    const std::string key = argv[first + 2];
    const std::string text = argv[first + 3];
    const double timeout = argc - first > 4 ? std::atof(argv[first + 4]) : 30.0;
    ControlClient tmux;
    if (!tmux.start(argv[first], target.c_str())) {
        std::fprintf(stderr, "tmux_timing: no control client on %s\n", argv[first]);
        return 2;
    }
    for (int run = 0; run < runs; ++run) {
        double toOutput = 0;
        const double elapsed = timeKey(tmux, target, key, text, timeout, goneFirst, toOutput);
        if (elapsed < 0) return elapsed < -1.5 ? 2 : 1;
        if (withOutput)
            std::printf("%.2f %.2f\n", elapsed, toOutput);
        else
            std::printf("%.2f\n", elapsed);
        std::fflush(stdout);
        if (run + 1 == runs) break;
        for (const std::string& next : reset)
            if (!sendAndSettle(tmux, target, next, text, timeout)) return 1;
    }
    return 0;
}
