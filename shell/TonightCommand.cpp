#include "shell/TonightCommand.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <thread>

#include "astro/Constants.h"
#include "runs/NightPlot.h"
#include "runs/NightSky.h"
#include "runs/TonightList.h"
#include "shell/ObserverBodies.h"
#include "shell/ObserverSetup.h"
#include "shell/PngRenderer.h"
#include "shell/ProgressBar.h"
#include "shell/TonightCharts.h"
#include "shell/TonightFormat.h"
#include "system/DeviceError.h"
#include "system/EchoedText.h"
#include "system/FileIO.h"
#include "system/FileIdentity.h"
#include "system/ReplacementGroup.h"

namespace {

constexpr const char* NAME = "velorbis tonight";

std::string quoted(const std::string& text) { return '"' + echoedText(text) + '"'; }

void say(const std::string& line) { std::fprintf(stderr, "%s: %s\n", NAME, line.c_str()); }

// The files of the run: the plot and the charts folder, added before
// anything is read so that a name they may not take stops the run first,
// and named together only once every one is complete.
class TonightOutputs {
public:
    // False with the message said when a target may not be written.
    bool open(const TonightRequest& tonight, const std::vector<std::string>& inputs, int& status) {
        std::vector<RunFile> targets, read;
        if (!tonight.plotPath.empty()) targets.push_back({"the plot", tonight.plotPath});
        if (!tonight.chartsFolder.empty()) targets.push_back({"the charts folder", tonight.chartsFolder, chartsName});
        for (const std::string& input : inputs) read.push_back({"the catalogue", input});
        if (const std::optional<RunFileCollision> found = findRunFileCollision(targets, read)) {
            const std::string target = found->target->role + " " + quoted(found->target->name);
            const std::string other = found->other->role + " " + quoted(found->other->name);
            if (!found->inFolder) {
                say(target + " and " + other + " are one file; refused, nothing was written");
            } else {
                const bool targetIsFolder = found->target->mayName != nullptr;
                say((targetIsFolder ? other : target) + " lies in " + (targetIsFolder ? target : other) +
                    ", where a chart may take its name; refused, nothing was written");
            }
            status = 2;
            return false;
        }
        status = 1;
        if (!tonight.plotPath.empty()) {
            ioErrorFlag = 0;
            errno = 0;
            plot_ = group_.addFile(tonight.plotPath);
            if (plot_ == nullptr) {
                const int error = errno;
                const std::string refusal = replacementRefusal(tonight.plotPath.c_str());
                say("--plot " + quoted(tonight.plotPath) + " could not be written (" +
                    (refusal.empty() ? std::string(std::strerror(error != 0 ? error : EIO)) : refusal) +
                    "); nothing was written");
                return false;
            }
        }
        if (!tonight.chartsFolder.empty()) {
            std::string refusal;
            charts_ = group_.addFolder(tonight.chartsFolder, refusal);
            if (charts_ == nullptr) {
                say("--charts " + quoted(tonight.chartsFolder) + " could not be written (" + refusal +
                    "); nothing was written");
                return false;
            }
            chartsFolder_ = tonight.chartsFolder;
        }
        return true;
    }

    bool plotWanted() const { return plot_ != nullptr; }
    bool chartsWanted() const { return charts_ != nullptr; }

    bool putPlot(const std::string& bytes) {
        ioErrorFlag = 0;
        if (writeBlock(plot_, bytes.data(), bytes.size())) return true;
        failure_ = "the plot could not be written: " + std::string(std::strerror(errorNow()));
        return false;
    }

    bool putChart(const std::string& name, const std::string& bytes) {
        bool taken = false;
        int error = 0;
        std::string refusal;
        ioErrorFlag = 0;
        FileHandle* file = charts_->create(name, taken, refusal, error);
        const std::string shown = quoted(chartsFolder_ + (chartsFolder_.back() == '/' ? "" : "/") + name);
        if (file == nullptr) {
            failure_ = shown + " could not be written (" +
                       (!refusal.empty() ? refusal : taken ? "a name given twice" : std::strerror(error)) + ")";
            return false;
        }
        if (!writeBlock(file, bytes.data(), bytes.size())) {
            const int writeError = errorNow();
            charts_->finish(file, error);
            failure_ = shown + " could not be written: " + std::strerror(writeError);
            return false;
        }
        if (!charts_->finish(file, error)) {
            failure_ = shown + " could not be written: " + std::strerror(error);
            return false;
        }
        return true;
    }

    // What could not be written, for the message.
    const std::string& failure() const { return failure_; }

    // Names everything; false with the message said when not every name could be given.
    bool commit() {
        const GroupCommit commit = group_.commit();
        if (commit.complete) return true;
        std::string named;
        for (const MemberCommit& member : commit.members)
            if (member.named > 0) named += (named.empty() ? "" : ", ") + quoted(member.name);
        say(quoted(commit.failedName) + " could not be given its name: " + std::strerror(commit.error) +
            (named.empty() ? "; nothing was written" : "; written: " + named));
        return false;
    }

    void discard() { group_.discard(); }

private:
    static bool chartsName(std::string_view name) { return isTonightChartsName(name); }
    static int errorNow() { return lastDeviceError() != 0 ? lastDeviceError() : EIO; }

    ReplacementGroup group_;
    FileHandle* plot_ = nullptr;
    StagedFolder* charts_ = nullptr;
    std::string chartsFolder_;
    std::string failure_;
};

// Charts drawn at once on threads before they are written, in order.
constexpr std::size_t CHARTS_AT_ONCE = 16;

// The finder charts, the page and its altitude chart into the folder.
bool writeCharts(const TonightReport& report, const std::string& plotSvg, TonightOutputs& outputs) {
    ChartSky sky;
    loadChartSky(sky);
    for (const std::string& note : sky.notes) say(note);
    const std::vector<std::string> names = chartFileNames(report.rows);
    for (std::size_t first = 0; first < report.rows.size(); first += CHARTS_AT_ONCE) {
        const std::size_t count = std::min(CHARTS_AT_ONCE, report.rows.size() - first);
        std::vector<std::string> svg(count);
        std::vector<std::thread> threads;
        for (std::size_t i = 0; i < count; ++i)
            threads.emplace_back([&, i] { svg[i] = tonightChartSvg(report, report.rows[first + i], sky); });
        for (std::thread& thread : threads) thread.join();
        for (std::size_t i = 0; i < count; ++i)
            if (!outputs.putChart(names[first + i], svg[i])) return false;
    }
    return outputs.putChart(TONIGHT_INDEX_PLOT, plotSvg) &&
           outputs.putChart(TONIGHT_INDEX, tonightIndexHtml(report, names, TONIGHT_INDEX_PLOT));
}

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

int runTonight(const CommandLine& command, const std::vector<std::string>& dataFolders, const SystemDate& today,
               const std::string& executable, const PlanetRunOptions& runs) {
    const ObserverRequest& request = command.observer;
    const TonightRequest& tonight = command.tonight;
    const CatalogueRequest shared = command.catalogue.value_or(CatalogueRequest{});
    const ObserverSetup setup = setUpObserver("tonight", request, InstantDefaults{}, today);
    if (!setup.ok) {
        std::fprintf(stderr, "%s\n", setup.error.c_str());
        return 2;
    }
    const DateText date = dayOrToday(request.date, today);
    // The calendar ends with 9999: the night of its last day would end in another year.
    if (date.year == 9999 && date.month == 12 && date.day == 31) {
        say("--date \"9999-12-31\": its night ends after the year 9999; accepted: a day of years 1 to 9999 up to "
            "9999-12-30");
        return 2;
    }

    // The files to write, before anything is read.
    TonightOutputs outputs;
    int refusedWith = 0;
    if (!outputs.open(tonight, tonight.catalogues, refusedWith)) return refusedWith;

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
        if (outputs.plotWanted() || outputs.chartsWanted())
            say("no night to plot or chart: nothing was written");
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
        search.threads = runs.threads;
        search.lanes = runs.path;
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
        report.catalogues.push_back(
            {path, found.kind == MpcLineKind::Comet, found.read.bodies, found.setAside, found.computed});
        std::move(found.bodies.begin(), found.bodies.end(), std::back_inserter(bodies));
    }
    std::sort(bodies.begin(), bodies.end(),
              [&](const TonightBody& a, const TonightBody& b) { return tonightBefore(a, b, tonight.sort); });
    if (bodies.size() > keep) bodies.resize(keep);
    report.rows = describeTonight(sky, bodies, report.criteria, constellationLookup("tonight"), runs.threads);

    // Every file complete before the listing, so that nothing is named when
    // the listing cannot be written.
    if (outputs.plotWanted() || outputs.chartsWanted()) {
        NightPlotRequest plotRequest;
        plotRequest.title = "Tonight at " + siteShown(report) + ", the night of " + std::to_string(date.year) + "-" +
                            (date.month < 10 ? "0" : "") + std::to_string(date.month) + "-" +
                            (date.day < 10 ? "0" : "") + std::to_string(date.day);
        plotRequest.curves = nightPlotCurves(sky, report.rows);
        plotRequest.minAltitude = report.criteria.minAltitude;
        const TimeZone& zone = setup.zone;
        plotRequest.offsetSeconds = [&zone](double ut) { return zone.isUt() ? 0L : zone.civil(ut).offsetSeconds; };
        plotRequest.zoneName = zone.isUt() ? "UT" : zone.name();
        const std::string plotSvg = nightPlotSvg(sky, plotRequest);
        if (outputs.plotWanted()) {
            std::string bytes = plotSvg;
            if (isPngName(tonight.plotPath)) {
                std::string error;
                if (!renderPng(plotSvg, executable, bytes, error)) {
                    say("--plot " + quoted(tonight.plotPath) + " could not be drawn (" + error + "); nothing was written");
                    return 1;
                }
            }
            if (!outputs.putPlot(bytes)) {
                say(outputs.failure() + "; nothing was written");
                return 1;
            }
        }
        if (outputs.chartsWanted() && !writeCharts(report, plotSvg, outputs)) {
            say(outputs.failure() + "; nothing was written");
            return 1;
        }
    }

    if (!command.quiet && !written(listingOf(report, request.format))) {
        outputs.discard();
        say("the list could not be written to standard output; nothing was written");
        return 1;
    }
    return outputs.commit() ? 0 : 1;
}
