#include "console/TerminalBackend.h"

#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include <ncursesw/curses.h>
#include <ncursesw/term.h>

#include <chrono>
#include <cerrno>
#include <csignal>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <langinfo.h>
#include <poll.h>
#include <string>
#include <termios.h>
#include <unistd.h>
#include <vector>

#include "console/CodePage437.h"
#include "system/EchoedText.h"
#include "console/KeyDecoder.h"
#include "console/Screen.h"
#include "console/TerminalColours.h"
#include "console/TerminalFrame.h"
#include "system/Termination.h"

// term.h defines macros named after capabilities; keep them out of our way.
#undef lines
#undef columns

namespace {

// After an ESC, how long to wait for the rest of an escape sequence before
// taking it as the Esc key. Terminals send a sequence in one burst.
constexpr int ESCAPE_DELAY_MS = 25;
// How often to look at the terminal size while waiting for it to grow.
constexpr int SIZE_POLL_MS = 200;
// How often keyWaiting looks at the terminal while nothing is queued.
constexpr auto INPUT_CHECK_INTERVAL = std::chrono::milliseconds(1);

// Everything the signal handler needs, prepared beforehand: it may only
// write() and tcsetattr().
struct EmergencyRestore {
    char sequence[512];
    std::size_t length;
    struct termios original;
    bool haveOriginal;
};
EmergencyRestore emergency{};

// A terminfo string capability; empty when the terminal lacks it.
std::string capability(const char* name) {
    char* value = tigetstr(const_cast<char*>(name));
    if (value == nullptr || value == reinterpret_cast<char*>(-1)) {
        return std::string();
    }
    return value;
}

void emergencyRestoreTerminal() {
    if (emergency.length > 0) {
        ssize_t ignored = write(STDOUT_FILENO, emergency.sequence, emergency.length);
        (void)ignored;
    }
    if (emergency.haveOriginal) {
        tcsetattr(STDIN_FILENO, TCSANOW, &emergency.original);
    }
}

std::string startFailure;

// Set when the program continues after a stop (Ctrl-Z, then fg): ncurses has
// repainted its own picture, which is blank, and the screen must be drawn
// again whole. The signal also ends the wait for a key (fetchInput), so the
// screen comes back at once.
volatile sig_atomic_t continued = 0;

void noteContinued(int) { continued = 1; }

void watchForContinue() {
    struct sigaction action {};
    action.sa_handler = noteContinued;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    sigaction(SIGCONT, &action, nullptr);
}

// Why TERM names no terminal this program can draw on, empty when it does.
// Asked before ncurses takes the screen, so a refusal leaves it untouched.
std::string terminalTypeRefusal() {
    const char* term = std::getenv("TERM");
    const char* need =
        "; the full-screen program needs a terminal type that can move the cursor, such as TERM=xterm-256color";
    if (term == nullptr || *term == '\0') return std::string("TERM is not set") + need;
    const std::string named = "the terminal type \"" + echoedText(term) + "\"";
    int error = 0;
    if (setupterm(term, STDOUT_FILENO, &error) != OK) {
        if (error < 0) return named + " cannot be looked up: no terminfo database was found" + need;
        return named + " is not known to this system's terminfo database" + need;
    }
    TERMINAL* probe = cur_term;
    const std::string moveTo = capability("cup");
    const bool usable = !moveTo.empty() && tigetflag(const_cast<char*>("hc")) <= 0 &&
                        tigetflag(const_cast<char*>("gn")) <= 0;
    del_curterm(probe);
    if (!usable) return named + " cannot move the cursor" + need;
    return "";
}

bool isUtf8Locale() {
    const char* codeset = nl_langinfo(CODESET);
    return codeset != nullptr && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

std::string* tputsTarget = nullptr;

int appendToTarget(int character) {
    tputsTarget->push_back(static_cast<char>(character));
    return character;
}

// A capability's bytes as the terminal is sent them: tputs takes out the
// padding ("$<5>") that the entries of older terminals carry, or turns it
// into the pad characters the line's speed asks for.
std::string sent(const std::string& text) {
    if (text.empty()) return text;
    std::string bytes;
    tputsTarget = &bytes;
    tputs(text.c_str(), 1, appendToTarget);
    tputsTarget = nullptr;
    return bytes;
}

std::string sentCapability(const char* name) { return sent(capability(name)); }

// A capability with its parameters filled in, as sent; empty when the
// terminal lacks it.
std::string withParameters(const std::string& format, int first, int second = 0) {
    if (format.empty()) return std::string();
    const char* filled = tiparm(format.c_str(), first, second);
    return filled == nullptr ? std::string() : sent(filled);
}

// The strings frames are made of, for the terminal newterm has set up,
// offering `colours` colours (as styleForAttribute takes them).
TerminalControls terminalControls(int colours) {
    TerminalControls controls;
    const std::string move = capability("cup");
    controls.moveTo.resize(static_cast<std::size_t>(SCREEN_ROWS * SCREEN_COLUMNS));
    for (int row = 0; row < SCREEN_ROWS; ++row)
        for (int column = 0; column < SCREEN_COLUMNS; ++column)
            controls.moveTo[static_cast<std::size_t>(row * SCREEN_COLUMNS + column)] =
                withParameters(move, row, column);
    const std::string normal = sentCapability("sgr0");
    controls.clearScreen = normal + sentCapability("clear");

    const std::string bold = sentCapability("bold");
    const std::string reverse = sentCapability("rev");
    // ANSI colour numbers; the older setf and setb take red and blue swapped.
    std::string foreground = capability("setaf");
    std::string background = capability("setab");
    bool swapRedBlue = false;
    if (foreground.empty() || background.empty()) {
        foreground = capability("setf");
        background = capability("setb");
        swapRedBlue = true;
    }
    auto colour = [swapRedBlue](int ansi) {
        return swapRedBlue ? (ansi & ~5) | ((ansi & 1) << 2) | ((ansi & 4) >> 2) : ansi;
    };
    for (int attribute = 0; attribute < 256; ++attribute) {
        const CellStyle style = styleForAttribute(static_cast<std::uint8_t>(attribute), colours);
        std::string& rendition = controls.renditions[attribute];
        rendition = normal;
        if (style.bold) rendition += bold;
        if (style.reverse) rendition += reverse;
        if (style.foreground >= 0 && !foreground.empty() && !background.empty()) {
            rendition += withParameters(foreground, colour(style.foreground));
            rendition += withParameters(background, colour(style.background));
        }
    }
    for (int character = 0; character < 256; ++character) {
        char32_t glyph = cp437ToUnicode(static_cast<std::uint8_t>(character));
        // Never a control code, and the no-break space as a plain one.
        if (glyph < 0x20 || glyph == 0x7F || glyph == 0x00A0) glyph = U' ';
        appendUtf8(controls.glyphs[character], glyph);
    }
    controls.hideCursor = sentCapability("civis");
    // The cursor a DOS program shows is an underline; terminals that can
    // change the cursor's style (DECSCUSR, terminfo Ss) get one.
    controls.showCursor = sentCapability("cnorm") + withParameters(capability("Ss"), 3);
    controls.lastCellScrolls = tigetflag(const_cast<char*>("am")) > 0 && tigetflag(const_cast<char*>("xenl")) <= 0;
    controls.marginsOff = sentCapability("rmam");
    controls.marginsOn = sentCapability("smam");
    return controls;
}

// Writes all of `bytes` to the terminal; a terminal that has gone takes none.
void writeToTerminal(const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(STDOUT_FILENO, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            return;
        }
    }
}

class TerminalBackend : public ConsoleBackend {
public:
    bool start() {
        if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
            startFailure = "standard input and output must be a terminal";
            return false;
        }
        startFailure = terminalTypeRefusal();
        if (!startFailure.empty()) {
            return false;
        }
        // Only the character type: numeric formatting must stay "C" so the
        // listing always shows decimal points.
        std::setlocale(LC_CTYPE, "");
        if (!isUtf8Locale()) {
            std::setlocale(LC_CTYPE, "C.UTF-8");
        }
        emergency.haveOriginal = tcgetattr(STDIN_FILENO, &emergency.original) == 0;

        // Our handlers first: ncurses only installs its own where none is.
        installTerminationHandlers();
        watchForContinue();
        screen_ = newterm(nullptr, stdout, stdin);
        if (screen_ == nullptr) {
            startFailure = "the terminal could not be set up";
            return false;
        }
        set_term(screen_);
        cbreak();
        noecho();
        nonl();
        intrflush(stdscr, FALSE);
        keypad(stdscr, FALSE);  // we decode escape sequences ourselves
        meta(stdscr, TRUE);
        scrollok(stdscr, FALSE);
        idlok(stdscr, FALSE);
        // ncurses would otherwise poll the keyboard between the lines of an
        // update, a system call and a flush each time; keys are read between
        // frames anyway, and a frame is drawn to the end.
        typeahead(-1);
        disableFlowControl();

        colours_ = 0;
        if (has_colors()) {
            start_color();
            colours_ = COLORS;
            if (colours_ >= 16 && COLOR_PAIRS < 2) {
                colours_ = 8;
            }
        }
        controls_ = terminalControls(colours_);
        resetCursorStyle_ = sentCapability("Se");
        const std::string restore = "\x1b[0m" + sentCapability("sgr0") + sentCapability("cnorm") +
                                    resetCursorStyle_ + sentCapability("rmkx") + sentCapability("rmcup");
        if (restore.size() < sizeof emergency.sequence) {
            std::memcpy(emergency.sequence, restore.data(), restore.size());
            emergency.length = restore.size();
        }
        setTerminalRestorer(emergencyRestoreTerminal);
        // ncurses enters the program's screen and clears it; the frames are
        // ours from then on, and ncurses' own picture stays blank.
        refresh();
        running_ = true;
        present();
        return true;
    }

    void present() override { render(false); }

    int readKey() override {
        for (;;) {
            render(false);
            if (!codes_.empty() && !tooSmall_) {
                const int code = codes_.front();
                codes_.pop_front();
                return code;
            }
            fetchInput(tooSmall_ ? SIZE_POLL_MS : -1);
        }
    }

    bool keyWaiting() override {
        if (!running_) {
            resume();
        }
        if (codes_.empty()) {
            // A run asks after every listing row, thousands of times a
            // second; a system call each time would cost more than the row.
            // Asking the terminal once a millisecond still stops it well
            // within the tenth of a second Esc is allowed.
            const auto now = std::chrono::steady_clock::now();
            if (now - lastInputCheck_ >= INPUT_CHECK_INTERVAL) {
                lastInputCheck_ = now;
                fetchInput(0);
            }
        }
        return !codes_.empty() && !tooSmall_;
    }

    void end() override {
        if (!running_) {
            return;
        }
        running_ = false;
        writeToTerminal(sentCapability("sgr0") + sentCapability("cnorm") + resetCursorStyle_);
        frame_.forget();
        endwin();
        std::fflush(stdout);
        setTerminalRestorer(nullptr);
    }

    ~TerminalBackend() override {
        end();
        if (screen_ != nullptr) {
            delscreen(screen_);
        }
    }

private:
    // Ctrl-S and Ctrl-Q are keys like any other, not flow control.
    static void disableFlowControl() {
        struct termios modes {};
        if (tcgetattr(STDIN_FILENO, &modes) == 0) {
            modes.c_iflag &= static_cast<tcflag_t>(~(IXON | IXOFF));
            tcsetattr(STDIN_FILENO, TCSANOW, &modes);
            def_prog_mode();
        }
    }

    void resume() {
        running_ = true;
        setTerminalRestorer(emergencyRestoreTerminal);
        reset_prog_mode();
        // ncurses enters the program's screen again and clears it.
        clearok(curscr, TRUE);
        refresh();
        forceRedraw_ = true;
        frame_.forget();
    }

    // Drawn by ncurses, told first that the screen is not what it last drew.
    void drawNotice(int rows, int columns) {
        clearok(curscr, TRUE);
        erase();
        frame_.forget();
        curs_set(0);
        const std::string first = "Please enlarge the terminal to 80 x 25";
        const std::string second = "(now " + std::to_string(columns) + " x " + std::to_string(rows) + ")";
        mvaddnstr(0, 0, first.c_str(), columns);
        if (rows > 1) {
            mvaddnstr(1, 0, second.c_str(), columns);
        }
        refresh();
    }

    void render(bool force) {
        if (!running_) {
            resume();
        }
        int rows = 0;
        int columns = 0;
        getmaxyx(stdscr, rows, columns);
        if (rows < SCREEN_ROWS || columns < SCREEN_COLUMNS) {
            if (!tooSmall_ || rows != noticeRows_ || columns != noticeColumns_) {
                drawNotice(rows, columns);
                noticeRows_ = rows;
                noticeColumns_ = columns;
            }
            tooSmall_ = true;
            return;
        }
        if (tooSmall_) {
            tooSmall_ = false;
            force = true;
            // ncurses takes the notice away before the frame comes.
            erase();
            refresh();
        }
        if (continued) {
            continued = 0;
            force = true;
        }
        force = force || forceRedraw_;
        forceRedraw_ = false;
        if (!force && shown_ == screenGeneration()) {
            return;
        }
        shown_ = screenGeneration();
        if (force) frame_.forget();
        ScreenCells cells;
        for (int row = 1; row <= SCREEN_ROWS; ++row)
            for (int column = 1; column <= SCREEN_COLUMNS; ++column)
                cells[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)] = readCell(column, row);
        const ScreenPosition cursor = cursorScreenPosition();
        frameBytes_.clear();
        frame_.draw(cells, {cursor.row, cursor.column, cursorShape() != CursorShape::Hidden}, controls_, frameBytes_);
        writeToTerminal(frameBytes_);
    }

    // Reads what the terminal has sent, waiting up to timeoutMs for the
    // first byte (-1: for ever), and decodes it into codes_. A signal ends
    // the wait too (ncurses would wait on through it): after a stop the
    // screen is drawn again at once, and a resize is taken up.
    void fetchInput(int timeoutMs) {
        if (timeoutMs != 0) {
            pollfd input{STDIN_FILENO, POLLIN, 0};
            poll(&input, 1, timeoutMs);
        }
        wtimeout(stdscr, 0);
        int ch = wgetch(stdscr);
        while (ch != ERR) {
            if (ch == KEY_RESIZE) {
                onResize();
            } else if (ch >= 0 && ch <= 255) {
                pending_ += static_cast<char>(ch);
            }
            wtimeout(stdscr, 0);
            ch = wgetch(stdscr);
        }
        std::vector<int> decoded;
        std::size_t used = decodeKeys(pending_, false, decoded);
        pending_.erase(0, used);
        while (!pending_.empty()) {
            // An escape sequence in the middle: give the rest its moment.
            wtimeout(stdscr, ESCAPE_DELAY_MS);
            ch = wgetch(stdscr);
            if (ch == KEY_RESIZE) {
                onResize();
                continue;
            }
            const bool idle = ch == ERR;
            if (!idle && ch >= 0 && ch <= 255) {
                pending_ += static_cast<char>(ch);
            }
            used = decodeKeys(pending_, idle, decoded);
            pending_.erase(0, used);
        }
        if (tooSmall_) {
            return;  // keys typed at the notice are not meant for the program
        }
        codes_.insert(codes_.end(), decoded.begin(), decoded.end());
    }

    void onResize() {
        // ncurses has resized its own picture; the model is untouched, so
        // just draw it again on a clean screen.
        erase();
        refresh();
        forceRedraw_ = true;
        tooSmall_ = false;
        render(true);
    }

    SCREEN* screen_ = nullptr;
    bool running_ = false;
    int colours_ = 0;
    std::uint64_t shown_ = 0;
    TerminalControls controls_;
    TerminalFrame frame_;
    std::string frameBytes_;
    std::string resetCursorStyle_;
    bool forceRedraw_ = true;
    bool tooSmall_ = false;
    int noticeRows_ = 0;
    int noticeColumns_ = 0;
    std::string pending_;
    std::deque<int> codes_;
    std::chrono::steady_clock::time_point lastInputCheck_{};
};

}  // namespace

const char* terminalStartFailure() { return startFailure.c_str(); }

std::unique_ptr<ConsoleBackend> makeTerminalBackend() {
    auto backend = std::make_unique<TerminalBackend>();
    if (!backend->start()) {
        return nullptr;
    }
    return backend;
}
