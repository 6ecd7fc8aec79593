#include "shell/TonightCommand.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

#include "astro/Constants.h"
#include "runs/NightPlot.h"
#include "runs/NightSky.h"
#include "runs/TonightList.h"
#include "shell/ObserverBodies.h"
#include "shell/ObserverSetup.h"
#include "shell/ProgressBar.h"
#include "shell/TonightFormat.h"
#include "system/DeviceError.h"
#include "system/EchoedText.h"
#include "system/FileIO.h"
#include "tools/strchart/ChartOutput.h"

namespace {

constexpr const char* NAME = "velorbis tonight";

std::string quoted(const std::string& text) { return '"' + echoedText(text) + '"'; }

// A file of the run, opened before anything is read so that a name it may
// not take stops the run first, and named only once all is done.
class RunFile {
public:
    ~RunFile() {
        if (file_ != nullptr) discardReplacement(file_);
    }
    // False with why set when the name cannot be written.
    bool open(const std::string& name, std::string& why) {
        const std::string refusal = replacementRefusal(name.c_str());
        if (!refusal.empty()) {
            why = refusal;
            return false;
        }
        ioErrorFlag = 0;
        file_ = openReplacement(name.c_str());
        if (file_ == nullptr) {
            why = std::strerror(errno != 0 ? errno : EIO);
            return false;
        }
        return true;
    }
    bool commit(const std::string& bytes) {
        FileHandle* file = file_;
        file_ = nullptr;
        if (!writeBlock(file, bytes.data(), bytes.size())) {
            discardReplacement(file);
            return false;
        }
        return commitReplacement(file);
    }
    bool isOpen() const { return file_ != nullptr; }

private:
    FileHandle* file_ = nullptr;
};

std::string listingOf(const TonightReport& report, OutputFormat format) {
    switch (format) {
        case OutputFormat::Csv: return tonightCsv(report);
        case OutputFormat::Json: return tonightJson(report);
        case OutputFormat::Text: break;
    }
    return tonightText(report);
}

bool written(const std::string& text) {
    std::cout.write(text.data(), static_cast<std::streamsize>(text.size()));
    std::cout.flush();
    return static_cast<bool>(std::cout);
}

}  // namespace

int runTonight(const CommandLine& command, const std::vector<std::string>& dataFolders, const SystemDate& today) {
    const ObserverRequest& request = command.observer;
    const TonightRequest& tonight = command.tonight;
    const CatalogueRequest shared = command.catalogue.value_or(CatalogueRequest{});
    const ObserverSetup setup = setUpObserver("tonight", request, InstantDefaults{}, today);
    if (!setup.ok) {
        std::fprintf(stderr, "%s\n", setup.error.c_str());
        return 2;
    }
    DateText date;
    if (request.date) {
        date = *request.date;
    } else {
        date.year = today.year;
        date.month = today.month;
        date.day = today.day;
    }

    // The files to write, before anything is read.
    RunFile plot;
    if (!tonight.plotPath.empty()) {
        std::string why;
        if (!plot.open(tonight.plotPath, why)) {
            std::fprintf(stderr, "%s: --plot %s could not be written (%s); nothing was written\n", NAME,
                         quoted(tonight.plotPath).c_str(), why.c_str());
            return 1;
        }
    }

    const bool planets = tonight.planets || tonight.catalogues.empty();
    std::vector<SkyBody> planetBodies;
    if (planets)
        for (int planet : {Mercury, Venus, Mars, Jupiter, Saturn, Uranus, Neptune, Pluto})
            planetBodies.push_back(planetBody(planet));
    const LoadedTheory theory = loadObserverTheory("tonight", planetBodies, dataFolders);
    if (!theory.ok) {
        std::fprintf(stderr, "%s\n", theory.error.c_str());
        return 1;
    }
    const Site& site = setup.site->site;
    const NightSky sky(theory.theory, site, setup.atmosphere, date.year, date.month, date.day);

    TonightReport report;
    report.sky = &sky;
    report.siteName = setup.site->name;
    report.site = site;
    report.zone = &setup.zone;
    report.date = date;
    report.criteria.minAltitude = tonight.minAltitude.value_or(TONIGHT_DEFAULT_MIN_ALTITUDE) * DEGREE_TO_RAD;
    report.criteria.brighter = shared.brighter.value_or(TONIGHT_DEFAULT_BRIGHTER);
    report.criteria.minElongation = shared.minElongation.value_or(0.0) * DEGREE_TO_RAD;
    if (tonight.moonDistance) report.criteria.moonDistance = *tonight.moonDistance * DEGREE_TO_RAD;
    report.minorBodies = !tonight.catalogues.empty();
    report.planets = planets;
    report.sort = tonight.sort;

    if (!sky.hasDarkWindow()) {
        const std::string said = noDarkWindowText(report);
        if (request.format == OutputFormat::Text) {
            if (!command.quiet && !written(said)) return 1;
        } else {
            if (!command.quiet && !written(listingOf(report, request.format))) return 1;
            std::fputs(said.c_str(), stderr);
        }
        if (!tonight.plotPath.empty())
            std::fprintf(stderr, "%s: no night to plot: %s was not written\n", NAME,
                         quoted(tonight.plotPath).c_str());
        return 0;
    }

    const std::size_t keep = shared.limit > 0 ? static_cast<std::size_t>(shared.limit) : SIZE_MAX;
    std::vector<TonightBody> bodies;
    if (planets) {
        bodies = planetsTonight(sky, report.criteria);
        report.listed += static_cast<long>(bodies.size());
    }
    for (std::size_t i = 0; i < tonight.catalogues.size(); ++i) {
        const std::string& path = tonight.catalogues[i];
        const std::string file = echoedText(path);
        TonightSearch search;
        search.path = path;
        search.catalogue = i + 1;
        search.strict = shared.strict;
        search.criteria = report.criteria;
        search.keep = keep;
        search.sort = tonight.sort;
        TonightCatalogue found;
        {
            ProgressBar bar(stderr, std::string(NAME) + ": reading " + file);
            const CatalogueProgress progress = [&](long long done, long long size) {
                if (!command.quiet) bar.update(done, size);
            };
            found = searchTonight(sky, search, command.jobs, progress);
        }
        const std::string skipped = skippedLinesSummary(found.read, found.kind);
        if (found.read.outcome == CatalogueOutcome::Refused) {
            std::fprintf(stderr, "%s: %s: %s; refused with --strict, nothing was written\n", NAME, file.c_str(),
                         found.read.error.c_str());
            return 2;
        }
        if (found.read.outcome == CatalogueOutcome::Failed) {
            std::fprintf(stderr, "%s: %s: %s; nothing was written\n", NAME, file.c_str(), found.read.error.c_str());
            return 1;
        }
        if (!skipped.empty()) std::fprintf(stderr, "%s: %s: %s\n", NAME, file.c_str(), skipped.c_str());
        report.listed += found.listed;
        std::move(found.bodies.begin(), found.bodies.end(), std::back_inserter(bodies));
    }
    std::sort(bodies.begin(), bodies.end(),
              [&](const TonightBody& a, const TonightBody& b) { return tonightBefore(a, b, tonight.sort); });
    if (bodies.size() > keep) bodies.resize(keep);
    report.rows = describeTonight(sky, bodies, report.criteria, constellationLookup("tonight"));

    // Every file's bytes before the listing, so that nothing is named when
    // the listing cannot be written.
    std::string plotBytes;
    if (plot.isOpen()) {
        NightPlotRequest plotRequest;
        plotRequest.title = "Tonight at " + report.siteName + ", the night of " + std::to_string(date.year) + "-" +
                            (date.month < 10 ? "0" : "") + std::to_string(date.month) + "-" +
                            (date.day < 10 ? "0" : "") + std::to_string(date.day);
        plotRequest.curves = nightPlotCurves(sky, report.rows);
        plotRequest.minAltitude = report.criteria.minAltitude;
        const TimeZone& zone = setup.zone;
        plotRequest.offsetSeconds = [&zone](double ut) { return zone.isUt() ? 0L : zone.civil(ut).offsetSeconds; };
        plotRequest.zoneName = zone.isUt() ? "UT" : zone.name();
        plotBytes = nightPlotSvg(sky, plotRequest);
        strtools::ChartFormat format = strtools::ChartFormat::Svg;
        strtools::chartFormatOf(tonight.plotPath, format);
        if (format == strtools::ChartFormat::Png) {
            std::string png, error;
            if (!strtools::renderChart(plotBytes, format, png, error)) {
                std::fprintf(stderr, "%s: --plot %s could not be drawn (%s); nothing was written\n", NAME,
                             quoted(tonight.plotPath).c_str(), error.c_str());
                return 1;
            }
            plotBytes = std::move(png);
        }
    }

    if (!command.quiet && !written(listingOf(report, request.format))) {
        std::fprintf(stderr, "%s: the list could not be written to standard output; nothing was written\n", NAME);
        return 1;
    }
    if (plot.isOpen() && !plot.commit(plotBytes)) {
        std::fprintf(stderr, "%s: --plot %s could not be written (%s); no file was left\n", NAME,
                     quoted(tonight.plotPath).c_str(), std::strerror(lastDeviceError() != 0 ? lastDeviceError() : EIO));
        return 1;
    }
    return 0;
}
