#include <csignal>
#include <memory>
#include <cstring>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "program/ProgramSupport.h"
#include "program/PseudoTerminal.h"
#include "runs/StrFile.h"

namespace {

struct SignalCase {
    int number;
    bool caught;           // SIGKILL cannot be
    bool sanitizerOwned;   // AddressSanitizer keeps its own handler for it
};

std::string signalName(int number) {
    if (number >= SIGRTMIN && number <= SIGRTMAX) return "SIGRTMIN_" + std::to_string(number - SIGRTMIN);
    const char* name = sigabbrev_np(number);
    return name ? std::string("SIG") + name : "signal_" + std::to_string(number);
}

void PrintTo(const SignalCase& c, std::ostream* out) { *out << signalName(c.number); }

#if defined(__SANITIZE_ADDRESS__)
constexpr bool UNDER_ADDRESS_SANITIZER = true;
#else
constexpr bool UNDER_ADDRESS_SANITIZER = false;
#endif

// From the title screen through the planet form (the year 1995, every
// schedule as it is) to "Execute Calculation" and Enter.
void startPlanetRun(PseudoTerminal& terminal) {
    terminal.settle();
    for (const char* keys : {"\r", "\r", "1995\r"}) {
        terminal.type(keys);
        terminal.settle();
    }
    terminal.type(std::string(10, '\r') + "\r\r");
}

// The bytes of a position file that is complete: its magic, and as many
// records as its header counts, then the closing block.
bool isWholePositionFile(const std::string& bytes) {
    if (bytes.size() < STR_HEADER_BYTES + STR_CLOSING_BYTES || bytes.rfind("CELGRAPH V1.0 STR", 0) != 0) return false;
    const auto count = static_cast<std::size_t>(static_cast<unsigned char>(bytes[192]) |
                                                (static_cast<unsigned char>(bytes[193]) << 8));
    return bytes.size() == STR_HEADER_BYTES + count * STR_RECORD_BYTES + STR_CLOSING_BYTES;
}

class SignalMidRun : public ProgramTest, public ::testing::WithParamInterface<SignalCase> {};

// A signal that ends the full-screen program in the middle of a planet run:
// the terminal is given back as it was, the status is the signal's, and the
// folder holds what it held before, with no temporary or partial file.
TEST_P(SignalMidRun, LeavesTheFolderAsItWasAndTheTerminalRestored) {
    const SignalCase& c = GetParam();
    if (c.sanitizerOwned && UNDER_ADDRESS_SANITIZER) GTEST_SKIP() << "the sanitizer handles this signal itself";
    std::unique_ptr<PseudoTerminal> terminal;
    // The run takes a few milliseconds: it is caught with its file open and
    // stopped there. Should it end before it is stopped (2-3 ms on threads:
    // on a loaded machine it may), it starts again.
    for (int attempt = 0; attempt < 20 && !terminal; ++attempt) {
        writeWholeFile(inWork("plan1995.str"), "precious");
        terminal = std::make_unique<PseudoTerminal>(work.path(), "xterm");
        ASSERT_TRUE(terminal->started());
        startPlanetRun(*terminal);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!terminal->holdsFileIn(work.path()) && std::chrono::steady_clock::now() < deadline) {
        }
        ASSERT_TRUE(terminal->stop());
        // Held after its rename too, for a moment: a run already done starts again.
        if (!terminal->holdsFileIn(work.path()) || readWholeFile(inWork("plan1995.str")) != "precious") terminal.reset();
    }
    ASSERT_TRUE(terminal) << "no run was caught with its file open";
    const std::vector<std::string> before{"plan1995.str"};
    const std::size_t shownBefore = terminal->shown().size();

    ASSERT_EQ(kill(terminal->pid(), c.number), 0);
    kill(terminal->pid(), SIGCONT);
    EXPECT_EQ(terminal->finish(), 128 + c.number);

    EXPECT_EQ(entries(), before);
    // A signal that comes while the new file is being given its name is held
    // until the name is given: the folder then holds the whole new file,
    // never a part of it.
    const std::string left = readWholeFile(inWork("plan1995.str"));
    EXPECT_TRUE(left == "precious" || isWholePositionFile(left)) << "the old file was changed, and not into a whole new one";
    if (c.caught) {
        EXPECT_TRUE(terminal->modesRestored());
        EXPECT_NE(terminal->shown().find("\x1b[?1049l", shownBefore), std::string::npos)
            << "the alternate screen was not left";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Signals, SignalMidRun,
    ::testing::Values(SignalCase{SIGHUP, true, false}, SignalCase{SIGINT, true, false},
                      SignalCase{SIGQUIT, true, false}, SignalCase{SIGTERM, true, false},
                      SignalCase{SIGUSR1, true, false}, SignalCase{SIGUSR2, true, false},
                      SignalCase{SIGALRM, true, false}, SignalCase{SIGVTALRM, true, false},
                      SignalCase{SIGPROF, true, false}, SignalCase{SIGXCPU, true, false},
                      SignalCase{SIGXFSZ, true, false}, SignalCase{SIGPIPE, true, false},
                      SignalCase{SIGIO, true, false}, SignalCase{SIGPWR, true, false},
                      SignalCase{SIGSYS, true, false}, SignalCase{SIGTRAP, true, false},
                      SignalCase{SIGABRT, true, false}, SignalCase{SIGILL, true, false},
                      SignalCase{SIGFPE, true, true}, SignalCase{SIGSEGV, true, true},
                      SignalCase{SIGBUS, true, true}, SignalCase{SIGSTKFLT, true, false},
                      SignalCase{SIGRTMIN, true, false}, SignalCase{SIGRTMAX, true, false},
                      SignalCase{SIGKILL, false, false}),
    [](const ::testing::TestParamInfo<SignalCase>& info) {
        return signalName(info.param.number);
    });

}  // namespace
