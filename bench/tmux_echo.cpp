// The other side of tmux's own round trip, for run_in_tmux.sh: a program in
// the pane that answers every key at once with a full 80 x 25 frame in one
// write, the frames alternating between one that shows TEXT and one that
// does not. Timed with tmux_timing like the planet run, it gives what the
// key's way in, the pane's redraw and the read back cost with no program
// work in between. q ends it and restores the terminal.
//   tmux_echo TEXT
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace {

std::string frame(const std::string& shown) {
    constexpr int ROWS = 25;
    constexpr int COLUMNS = 80;
    std::string out = "\x1b[H";
    for (int row = 1; row <= ROWS; ++row) {
        std::string line(COLUMNS, row == 1 || row == ROWS ? '=' : ' ');
        if (row == ROWS / 2 + 1) line.replace((COLUMNS - shown.size()) / 2, shown.size(), shown);
        out += line;
        if (row < ROWS) out += "\r\n";
    }
    return out;
}

bool writeAll(const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(STDOUT_FILENO, text.data() + done, text.size() - done);
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 || std::string(argv[1]).size() > 78) {
        std::fprintf(stderr, "usage: %s TEXT (up to 78 characters)\n", argv[0]);
        return 2;
    }
    termios original{};
    if (tcgetattr(STDIN_FILENO, &original) != 0) {
        std::fprintf(stderr, "tmux_echo: standard input is not a terminal\n");
        return 2;
    }
    termios raw = original;
    cfmakeraw(&raw);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &raw);

    const std::string withText = frame(argv[1]);
    const std::string without = frame("tmux round trip: press a key");
    bool ok = writeAll("\x1b[?25l\x1b[2J" + without);
    bool showing = false;
    while (ok) {
        char keys[64];
        const ssize_t n = read(STDIN_FILENO, keys, sizeof keys);
        if (n <= 0 || keys[n - 1] == 'q') break;
        showing = !showing;
        ok = writeAll(showing ? withText : without);
    }
    writeAll("\x1b[2J\x1b[H\x1b[?25h");
    tcsetattr(STDIN_FILENO, TCSANOW, &original);
    return ok ? 0 : 1;
}
