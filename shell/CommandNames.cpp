#include "shell/CommandNames.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace {

constexpr std::array<std::string_view, 7> COMMANDS = {"planets", "minor", "comet", "ephemeris", "events", "sites",
                                                      "tonight"};

// Optimal string alignment distance: insertions, deletions, substitutions
// and swaps of two neighbours each count one.
std::size_t editDistance(std::string_view a, std::string_view b) {
    std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
    for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
    for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    }
    return d[a.size()][b.size()];
}

std::string lowered(std::string_view word) {
    std::string text(word);
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

}  // namespace

std::span<const std::string_view> commandNames() { return COMMANDS; }

bool isCommandName(std::string_view word) { return std::find(COMMANDS.begin(), COMMANDS.end(), word) != COMMANDS.end(); }

std::optional<std::string_view> nearestCommand(std::string_view word) {
    const std::string typed = lowered(word);
    std::optional<std::string_view> best;
    std::size_t bestDistance = 0;
    for (std::string_view command : COMMANDS) {
        // Two slips in a short word leave little of it: "plot" is no "comet".
        const std::size_t allowed = typed.size() <= 4 ? 1 : 2;
        std::size_t distance = editDistance(typed, command);
        if (typed.size() >= 3 && command.substr(0, typed.size()) == typed) distance = 1;
        if (distance <= allowed && (!best || distance < bestDistance)) {
            best = command;
            bestDistance = distance;
        }
    }
    return best;
}

void printUsageLines(std::FILE* stream) {
    std::string commands;
    for (std::string_view command : COMMANDS) commands += (commands.empty() ? "" : " | ") + std::string(command);
    std::fprintf(stream,
                 "Usage: velorbis [--help | --version | --mpc LINE]\n"
                 "       velorbis %s [options]\n",
                 commands.c_str());
}

void printShortUsage(std::FILE* stream) {
    printUsageLines(stream);
    std::fputs("velorbis --help tells the keys, the commands and their options.\n", stream);
}
