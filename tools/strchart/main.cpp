// strchart FILE -o chart.svg|pdf|png: the finder chart of a ".STR" position
// file, each body's track among the stars.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "console/CodePage437.h"
#include "tools/strchart/BodyTracks.h"
#include "tools/strchart/ChartOptions.h"
#include "tools/strchart/ChartOutput.h"
#include "tools/sky/SkyDataFolder.h"
#include "tools/strchart/StarChart.h"
#include "tools/strread/StrFileReader.h"

namespace {

bool sameName(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// A body named on the command line must be in the file; the refusal lists those that are.
bool knownBody(const std::vector<strtools::BodyTrack>& bodies, const std::string& option, const std::string& name) {
    std::string names;
    for (const auto& body : bodies) {
        const std::string utf8 = cp437ToUtf8(body.name);
        if (sameName(utf8, name)) return true;
        names += (names.empty() ? "" : ", ") + utf8;
    }
    std::fprintf(stderr, "strchart: %s \"%s\": no such body in the file; accepted: %s\n", option.c_str(), name.c_str(),
                 names.c_str());
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    strtools::ChartOptions options;
    std::string error;
    if (!strtools::parseChartOptions(std::vector<std::string>(argv + 1, argv + argc), options, error)) {
        std::fprintf(stderr, "strchart: %s\n%s", error.c_str(), strtools::CHART_USAGE);
        return 2;
    }
    if (options.help) {
        std::fputs(strtools::CHART_USAGE, stdout);
        return 0;
    }

    std::error_code fsError;
    if (std::filesystem::exists(options.output, fsError) &&
        std::filesystem::equivalent(options.input, options.output, fsError)) {
        std::fprintf(stderr, "strchart: %s: refusing to overwrite the input file\n", options.output.c_str());
        return 1;
    }

    strtools::StrContents contents;
    if (!strtools::loadStrFile(options.input, contents, error)) {
        std::fprintf(stderr, "strchart: %s: %s\n", options.input.c_str(), error.c_str());
        return 1;
    }
    if (contents.records.empty()) {
        std::fprintf(stderr, "strchart: %s: the file holds no positions to chart\n", options.input.c_str());
        return 1;
    }
    if (const std::string bad = strtools::unchartableRecord(contents); !bad.empty()) {
        std::fprintf(stderr, "strchart: %s: %s\n", options.input.c_str(), bad.c_str());
        return 1;
    }
    const auto bodies = strtools::groupIntoBodies(contents);
    if (!options.request.bodyName.empty() && !knownBody(bodies, "--body", options.request.bodyName)) return 2;
    if (!options.request.centreBody.empty() && !knownBody(bodies, "--centre", options.request.centreBody)) return 2;

    strtools::SkyData sky;
    std::string why;
    std::vector<std::string> notes;
    const bool haveSky = strtools::findSkyData(sky, notes, why);
    for (const auto& note : notes) std::fprintf(stderr, "strchart: %s\n", note.c_str());
    if (!haveSky) std::fprintf(stderr, "strchart: %s; the chart shows the tracks without stars\n", why.c_str());

    options.request.title = std::filesystem::path(options.input).filename().string();
    const strtools::ChartDrawing drawing =
        strtools::renderStarChart(contents, options.request, haveSky ? &sky : nullptr);
    for (const auto& note : drawing.notes) std::fprintf(stderr, "strchart: %s\n", note.c_str());

    std::string bytes;
    if (!strtools::renderChart(drawing.svg, options.format, bytes, error) ||
        !strtools::writeReplacing(options.output, bytes, error)) {
        std::fprintf(stderr, "strchart: %s: %s\n", options.output.c_str(), error.c_str());
        return 1;
    }
    return 0;
}
