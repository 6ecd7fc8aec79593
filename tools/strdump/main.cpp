// strdump [--csv | --json] FILE: checks a ".STR" position file byte by byte
// and prints what it holds.
#include <cstdio>
#include <string>
#include <string_view>

#include "tools/strdump/DumpFormat.h"
#include "tools/strread/StrFileReader.h"
#include "tools/strread/StrInstants.h"

namespace {

constexpr const char* USAGE = "usage: strdump [--csv | --json] FILE\n";

int usage() {
    std::fputs(USAGE, stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    enum class Style { table, csv, json } style = Style::table;
    std::string path;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--csv")
            style = Style::csv;
        else if (arg == "--json")
            style = Style::json;
        else if (arg == "-h" || arg == "--help") {
            std::fputs(USAGE, stdout);
            std::fputs("Checks the layout of a .STR position file and prints its description lines and records\n"
                       "as a table, as CSV (--csv) or as JSON (--json). A damaged file is reported with the\n"
                       "offset of its first bad byte and exit status 1. A file of a run at a start and a step\n"
                       "states its schedule on a description line (\"UT 2024-10-14 19:12 +1h\"); each record's\n"
                       "time (the table) or instant (CSV and JSON) is then shown, in the schedule's time scale.\n",
                       stdout);
            return 0;
        } else if (arg.size() > 1 && arg[0] == '-')
            return usage();
        else if (path.empty())
            path = arg;
        else
            return usage();
    }
    if (path.empty()) return usage();

    strtools::StrContents contents;
    std::string error;
    if (!strtools::loadStrFile(path, contents, error)) {
        std::fprintf(stderr, "strdump: %s: %s\n", path.c_str(), error.c_str());
        return 1;
    }

    // A schedule line that the labels contradict is not taken for the records' instants.
    const std::string problem = strtools::recordTimes(contents).problem;
    if (!problem.empty()) std::fprintf(stderr, "strdump: %s: %s\n", path.c_str(), problem.c_str());

    const std::string text = style == Style::csv    ? strtools::formatCsv(contents)
                             : style == Style::json ? strtools::formatJson(contents)
                                                    : strtools::formatTable(contents, path);
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) {
        std::perror("strdump: writing the output");
        return 1;
    }
    return 0;
}
