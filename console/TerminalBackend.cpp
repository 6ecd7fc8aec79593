#include "console/TerminalBackend.h"

#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include <ncursesw/curses.h>
#include <ncursesw/term.h>

#include <chrono>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <langinfo.h>
#include <map>
#include <string>
#include <termios.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "console/CodePage437.h"
#include "console/EchoedText.h"
#include "console/KeyDecoder.h"
#include "console/Screen.h"
#include "console/TerminalColours.h"
#include "console/Termination.h"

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
        underlineCursor_ = capability("Ss");
        const std::string restore = "\x1b[0m" + capability("sgr0") + capability("cnorm") + capability("Se") +
                                    capability("rmkx") + capability("rmcup");
        if (restore.size() < sizeof emergency.sequence) {
            std::memcpy(emergency.sequence, restore.data(), restore.size());
            emergency.length = restore.size();
        }
        setTerminalRestorer(emergencyRestoreTerminal);
        // ncurses writes a frame a line at a time here (it flushes at every
        // cursor movement until endwin() has been called once). Left so on
        // purpose: the terminal takes up each line while the next is made,
        // and a full frame in one write reached a tmux pane 0.1-0.2 ms later.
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
        setCursorStyle(false);
        curs_set(1);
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

    // The cursor a DOS program shows is an underline; terminals that can
    // change the cursor style (DECSCUSR, terminfo Ss) get one.
    void setCursorStyle(bool underline) {
        if (underlineCursor_.empty()) {
            return;
        }
        if (underline) {
            putp(tiparm(underlineCursor_.c_str(), 3));
        } else {
            const std::string reset = capability("Se");
            if (!reset.empty()) {
                putp(reset.c_str());
            }
        }
    }

    void resume() {
        running_ = true;
        setTerminalRestorer(emergencyRestoreTerminal);
        reset_prog_mode();
        forceRedraw_ = true;
        drawnValid_ = false;
    }

    short pairFor(int foreground, int background) {
        const auto key = std::make_pair(foreground, background);
        const auto found = pairs_.find(key);
        if (found != pairs_.end()) {
            return found->second;
        }
        const int next = static_cast<int>(pairs_.size()) + 1;
        if (next >= COLOR_PAIRS || next > 32767) {
            return 0;
        }
        init_pair(static_cast<short>(next), static_cast<short>(foreground), static_cast<short>(background));
        pairs_.emplace(key, static_cast<short>(next));
        return static_cast<short>(next);
    }

    void drawNotice(int rows, int columns) {
        erase();
        drawnValid_ = false;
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
            erase();
        }
        force = force || forceRedraw_;
        forceRedraw_ = false;
        if (!force && shown_ == screenGeneration()) {
            return;
        }
        shown_ = screenGeneration();
        // Only the cells that differ from the ones drawn last go to ncurses:
        // a listing row changes 80 of the 2000, and every cell handed over
        // costs a style lookup and marks its line for comparison. After a
        // resize, a resume or the size notice, everything is drawn afresh.
        const bool all = force || !drawnValid_;
        cchar_t run[SCREEN_COLUMNS];
        for (int row = 1; row <= SCREEN_ROWS; ++row) {
            // Each run of changed cells goes to ncurses in one call.
            int runStart = 0;
            int runLength = 0;
            for (int column = 1; column <= SCREEN_COLUMNS + 1; ++column) {
                bool changed = false;
                if (column <= SCREEN_COLUMNS) {
                    const ScreenCell cell = readCell(column, row);
                    ScreenCell& drawn = drawn_[row - 1][column - 1];
                    changed = all || cell.character != drawn.character || cell.attribute != drawn.attribute;
                    if (changed) {
                        if (runLength == 0) runStart = column;
                        run[runLength++] = cellImage(cell);
                        drawn = cell;
                    }
                }
                if (!changed && runLength > 0) {
                    mvadd_wchnstr(row - 1, runStart - 1, run, runLength);
                    runLength = 0;
                }
            }
        }
        drawnValid_ = true;
        const ScreenPosition cursor = cursorScreenPosition();
        if (cursorShape() == CursorShape::Hidden) {
            curs_set(0);
        } else {
            curs_set(1);
            if (!cursorStyled_) {
                setCursorStyle(true);
                cursorStyled_ = true;
            }
        }
        move(cursor.row - 1, cursor.column - 1);
        refresh();
    }

    // How the cells of one DOS attribute are drawn, worked out once: the
    // colour pairs are still made in the order the attributes first show.
    // The ncurses image of each of its 256 characters is made then too: a
    // frame after a run hands over some 1500 cells, and a setcchar for each
    // was a good part of the frame's time.
    struct DrawStyle {
        attr_t attributes = A_NORMAL;
        short pair = 0;
        std::vector<cchar_t> images;  // by character; empty until worked out
    };

    const DrawStyle& drawStyle(std::uint8_t attribute) {
        DrawStyle& drawn = drawStyles_[attribute];
        if (!drawn.images.empty()) {
            return drawn;
        }
        const CellStyle style = styleForAttribute(attribute, colours_);
        if (style.bold) {
            drawn.attributes |= A_BOLD;
        }
        if (style.reverse) {
            drawn.attributes |= A_REVERSE;
        }
        if (style.foreground >= 0) {
            drawn.pair = pairFor(style.foreground, style.background);
        }
        drawn.images.resize(256);
        for (int character = 0; character < 256; ++character) {
            wchar_t text[2] = {static_cast<wchar_t>(cp437ToUnicode(static_cast<std::uint8_t>(character))), L'\0'};
            if (text[0] == 0x00A0) {
                text[0] = L' ';
            }
            setcchar(&drawn.images[static_cast<std::size_t>(character)], text, drawn.attributes, drawn.pair, nullptr);
        }
        return drawn;
    }

    const cchar_t& cellImage(ScreenCell cell) { return drawStyle(cell.attribute).images[cell.character]; }

    // Reads what the terminal has sent, waiting up to timeoutMs for the
    // first byte (-1: for ever), and decodes it into codes_.
    void fetchInput(int timeoutMs) {
        wtimeout(stdscr, timeoutMs);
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
        drawnValid_ = false;
        refresh();
        forceRedraw_ = true;
        tooSmall_ = false;
        render(true);
    }

    SCREEN* screen_ = nullptr;
    bool running_ = false;
    int colours_ = 0;
    std::map<std::pair<int, int>, short> pairs_;
    DrawStyle drawStyles_[256];
    std::uint64_t shown_ = 0;
    // The model's cells as last handed to ncurses; meaningful while
    // drawnValid_ (ncurses' picture has not been cleared since).
    ScreenCell drawn_[SCREEN_ROWS][SCREEN_COLUMNS]{};
    bool drawnValid_ = false;
    bool forceRedraw_ = true;
    bool tooSmall_ = false;
    int noticeRows_ = 0;
    int noticeColumns_ = 0;
    std::string pending_;
    std::deque<int> codes_;
    std::string underlineCursor_;
    bool cursorStyled_ = false;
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
