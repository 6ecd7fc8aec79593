// strchart FILE... -o chart.svg|pdf|png: the finder chart of ".STR" position
// files, each body's track among the stars.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "observer/SiteBook.h"
#include "observer/TimeScale.h"
#include "system/EchoedText.h"
#include "system/Termination.h"
#include "tools/sky/SkyDataFolder.h"
#include "tools/sky/StarSource.h"
#include "tools/sky/ZoneStarCatalogue.h"
#include "tools/strchart/BodyTracks.h"
#include "tools/strchart/ChartOptions.h"
#include "tools/strchart/ChartOutput.h"
#include "tools/strchart/ChartText.h"
#include "tools/strchart/OutputCheck.h"
#include "tools/strchart/SiteLayer.h"
#include "tools/strchart/StarChart.h"
#include "tools/strread/StrFileReader.h"

namespace {

using strtools::BodyTrack;

void say(const std::string& line) { std::fprintf(stderr, "strchart: %s\n", line.c_str()); }

std::string namesOf(const std::vector<BodyTrack>& bodies) {
    std::string names;
    for (const auto& body : bodies) {
        const std::string utf8 = strtools::chart::cp437Text(body.name);
        if (names.find(utf8) == std::string::npos) names += (names.empty() ? "" : ", ") + utf8;
    }
    return names;
}

// Every --body must name a body of the files; a --centre body one body
// (the one of that very name, or the only one it begins).
bool checkBodyNames(const std::vector<BodyTrack>& bodies, const strtools::ChartRequest& request) {
    for (const std::string& asked : request.bodyNames) {
        bool found = false;
        for (const auto& body : bodies) found = found || strtools::bodyNameMatches(strtools::chart::cp437Text(body.name), asked);
        if (!found) {
            say("--body \"" + asked + "\": no such body in the files; accepted: " + namesOf(bodies));
            return false;
        }
    }
    if (request.centreBody.empty()) return true;
    std::vector<BodyTrack> matching;
    for (const auto& body : bodies) {
        const std::string utf8 = strtools::chart::cp437Text(body.name);
        if (strtools::bodyNameIs(utf8, request.centreBody)) return true;
        if (strtools::bodyNameMatches(utf8, request.centreBody)) matching.push_back(body);
    }
    if (matching.empty()) {
        say("--centre \"" + request.centreBody + "\": no such body in the files; accepted: " + namesOf(bodies));
        return false;
    }
    if (matching.size() > 1 && namesOf(matching).find(',') != std::string::npos) {
        say("--centre \"" + request.centreBody + "\": names more than one body: " + namesOf(matching));
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // A signal (a file-size limit, SIGTERM) removes the chart being written, as it does for velorbis.
    installTerminationHandlers();
    strtools::ChartOptions options;
    std::string error;
    bool usage = false;
    if (!strtools::parseChartOptions(std::vector<std::string>(argv + 1, argv + argc), options, error, usage)) {
        std::fprintf(stderr, "strchart: %s\n%s", error.c_str(), usage ? strtools::CHART_USAGE : "");
        return 2;
    }
    if (options.help) {
        std::fputs(strtools::CHART_USAGE, stdout);
        return 0;
    }
    // A named site is looked up before anything is read, as velorbis does.
    NamedSite site;
    if (!options.site.empty()) {
        const SiteLookup lookup = lookUpSite(options.site, siteBookPathFromEnvironment());
        if (!lookup.ok) {
            say("--site \"" + echoedText(options.site) + "\": " + lookup.why);
            return 2;
        }
        site = lookup.site;
    }

    // Where the sky comes from, before anything is read: the chart may be written over none of it.
    std::string skyFolder, why;
    std::vector<std::string> notes;
    const bool haveSky = strtools::findSkyFolder(strtools::SkyPart::Stars, skyFolder, notes, why);
    strtools::ZoneStarCatalogue deeper;
    bool haveDeeper = false;
    if (!options.starsFolder.empty()) {
        std::vector<std::string> starNotes;
        std::string starWhy;
        const bool asked = options.starsFolder != strtools::STELLARIUM_STARS_FOLDER;
        std::error_code ec;
        // The package's folder is optional; a folder given on the command line is not.
        if (asked || std::filesystem::exists(options.starsFolder, ec)) {
            haveDeeper = deeper.open(options.starsFolder, starNotes, starWhy);
            notes.insert(notes.end(), starNotes.begin(), starNotes.end());
            if (!haveDeeper && asked) {
                for (const auto& note : notes) say(note);
                say("--stars \"" + options.starsFolder + "\": " + starWhy);
                return 2;
            }
            if (!haveDeeper) notes.push_back(starWhy + "; the chart shows the shipped Hipparcos stars");
        }
    }
    std::vector<std::string> inputs = options.inputs;
    if (haveSky)
        for (const strtools::SkyPartFile& file : strtools::SKY_FILES) inputs.push_back(skyFolder + file.file);
    if (haveDeeper)
        for (const std::string& path : deeper.paths()) inputs.push_back(path);
    if (const std::string input = strtools::inputAtOutput(options.output, inputs); !input.empty()) {
        say(options.output + " is the same file as the input " + input + "; nothing was written");
        return 2;
    }

    std::vector<strtools::ChartFile> files;
    std::vector<BodyTrack> bodies;
    for (std::size_t i = 0; i < options.inputs.size(); ++i) {
        strtools::ChartFile file{options.inputs[i], {}};
        if (!strtools::loadStrFile(file.name, file.contents, error)) {
            say(file.name + ": " + error);
            return 1;
        }
        if (file.contents.records.empty()) {
            say(file.name + ": the file holds no positions to chart");
            return 1;
        }
        if (const std::string bad = strtools::unchartableRecord(file.contents); !bad.empty()) {
            say(file.name + ": " + bad);
            return 1;
        }
        files.push_back(std::move(file));
    }
    for (std::size_t i = 0; i < files.size(); ++i) {
        const auto ofFile = strtools::groupIntoBodies(files[i].contents, i);
        bodies.insert(bodies.end(), ofFile.begin(), ofFile.end());
    }
    if (!checkBodyNames(bodies, options.request)) return 2;
    // The dates asked for are in the files' own time scale when every file
    // says UT (a site's --on is UT already and in TT by now); the chart
    // compares in TT.
    const bool allUt = std::all_of(bodies.begin(), bodies.end(),
                                   [](const BodyTrack& b) { return b.scale == strtools::StrTimeScale::UT; });
    if (allUt && options.site.empty()) {
        for (strtools::ChartDate& on : options.request.onDates) on.julianDay = ttFromUt(on.julianDay);
        for (auto* bound : {&options.request.fromJulianDay, &options.request.toJulianDay})
            if (*bound) **bound = ttFromUt(**bound);
    }

    strtools::SkyData sky;
    if (haveSky) strtools::loadSkyData(skyFolder, sky, notes);
    for (const auto& note : notes) say(note);
    if (!haveSky)
        say(why + (haveDeeper ? "; the chart shows the deeper catalogue's stars, without names, figures or deep-sky objects"
                              : "; the chart shows the tracks without stars"));
    const strtools::StarSource stars(sky.has(strtools::SkyPart::Stars) ? &sky.stars : nullptr,
                                     haveDeeper ? &deeper : nullptr);

    // The site's sky at its instant, with the frame built over every record's instant.
    std::optional<strtools::chart::SiteLayer> siteLayer;
    if (!options.site.empty()) {
        double firstTt = NAN, lastTt = NAN;
        strtools::chart::recordSpan(files, firstTt, lastTt);
        siteLayer.emplace(site.site, site.name == options.site ? std::string() : site.name, options.siteUt,
                          options.siteInstantText, firstTt, lastTt);
        options.request.layers.push_back(&*siteLayer);
    }

    std::string title;
    for (const auto& file : files) title += (title.empty() ? "" : ", ") + std::filesystem::path(file.name).filename().string();
    options.request.title = title;
    const strtools::ChartDrawing drawing = strtools::renderStarChart(files, options.request, haveSky ? &sky : nullptr, stars);
    for (const auto& note : drawing.notes) say(note);

    std::string bytes;
    if (!strtools::renderChart(drawing.svg, options.format, bytes, error)) {
        say(options.output + ": " + error);
        return 1;
    }
    if (!strtools::writeChart(options.output, bytes, error)) {
        say(options.output + " could not be written: " + error + "; an existing file of that name is unchanged");
        return 1;
    }
    return 0;
}
