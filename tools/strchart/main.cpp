// strchart FILE -o chart.svg: draws the paths of the bodies in a ".STR"
// position file on a J2000.0 right ascension / declination chart.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "tools/strchart/StarChart.h"
#include "tools/strread/StrFileReader.h"

namespace {

int usage() {
    std::fputs("usage: strchart FILE -o CHART.svg\n", stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string input, output;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "-o" && i + 1 < argc)
            output = argv[++i];
        else if (arg == "-h" || arg == "--help") {
            std::fputs("usage: strchart FILE -o CHART.svg\n"
                       "Draws each body's path from a .STR position file on a J2000.0 chart (SVG).\n",
                       stdout);
            return 0;
        } else if (!arg.empty() && arg[0] == '-')
            return usage();
        else if (input.empty())
            input = arg;
        else
            return usage();
    }
    if (input.empty() || output.empty()) return usage();

    std::error_code error;
    if (std::filesystem::exists(output, error) && std::filesystem::equivalent(input, output, error)) {
        std::fprintf(stderr, "strchart: %s: refusing to overwrite the input file\n", output.c_str());
        return 1;
    }

    strtools::StrContents contents;
    std::string readError;
    if (!strtools::loadStrFile(input, contents, readError)) {
        std::fprintf(stderr, "strchart: %s: %s\n", input.c_str(), readError.c_str());
        return 1;
    }
    if (contents.records.empty()) {
        std::fprintf(stderr, "strchart: %s: the file holds no positions to chart\n", input.c_str());
        return 1;
    }
    if (const std::string bad = strtools::unchartableRecord(contents); !bad.empty()) {
        std::fprintf(stderr, "strchart: %s: %s\n", input.c_str(), bad.c_str());
        return 1;
    }

    const std::string svg =
        strtools::renderStarChart(contents, std::filesystem::path(input).filename().string());
    std::ofstream file(output, std::ios::binary | std::ios::trunc);
    file << svg;
    file.close();
    if (!file) {
        std::fprintf(stderr, "strchart: %s: cannot write the chart\n", output.c_str());
        return 1;
    }
    return 0;
}
