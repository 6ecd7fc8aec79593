#include "shell/ObserverBodies.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "jobs/CatalogueFile.h"
#include "jobs/CatalogueIdentity.h"
#include "jobs/CatalogueSelection.h"
#include "system/EchoedText.h"
#include "jobs/DataFolders.h"
#include "jobs/MpcLine.h"
#include "jobs/StartupChecks.h"
#include "runs/MinorBodyRun.h"
#include "tools/sky/SkyDataFolder.h"

namespace {

// The planet run's order: the Sun, Mercury to Pluto, the Moon.
constexpr int ALL_BODIES[10] = {Sun, Mercury, Venus, Mars, Jupiter, Saturn, Uranus, Neptune, Pluto, -1};

SkyBody lineBody(const std::string& line, const JobSettings& defaults) {
    JobSettings jobs = defaults;
    const bool comet = classifyMpcLine(line) == MpcLineKind::Comet;
    const CatalogueIdentity identity = identifyCatalogueLine(line, comet ? MpcLineKind::Comet : MpcLineKind::MinorPlanet);
    const std::string name = !identity.readable.empty() ? identity.readable : identity.designation;
    if (comet) {
        fillFromCometLine(line, jobs);
        return minorBody(name, cometElements(jobs.comet, jobs.minorBodyShared), true);
    }
    fillFromMinorPlanetLine(line, jobs);
    return minorBody(name, minorPlanetElements(jobs.minorPlanet, jobs.minorBodyShared), false);
}

}  // namespace

namespace {

// The lines of the catalogue that --select names, in the file's order; for
// events, whose file may be of either kind, the minor planets' reading first
// and the comets' when it finds only the other kind.
ObserverBodies catalogueBodies(const CommandLine& command, const char* name) {
    ObserverBodies result;
    const CatalogueRequest& request = *command.catalogue;
    std::vector<MpcLineKind> kinds;
    if (command.kind == CommandKind::Ephemeris)
        kinds.push_back(command.observer.subject == CommandKind::Comet ? MpcLineKind::Comet : MpcLineKind::MinorPlanet);
    else
        kinds = {MpcLineKind::MinorPlanet, MpcLineKind::Comet};
    std::vector<bool> matched(request.select.size(), false);
    for (MpcLineKind kind : kinds) {
        const bool minorPlanet = kind == MpcLineKind::MinorPlanet;
        std::vector<std::string> lines;
        const CatalogueRead read = readCatalogueFile(request.path, kind, false, [&](const CatalogueBody& body) {
            const int id = selectingCatalogueId(request.select, identifyCatalogueLine(body.line, kind), minorPlanet);
            if (id >= 0) {
                matched[static_cast<std::size_t>(id)] = true;
                lines.emplace_back(body.line);
            }
            return true;
        });
        if (read.outcome == CatalogueOutcome::Failed) {
            result.ok = false;
            result.status = 1;
            result.error = std::string("velorbis ") + name + ": " + echoedText(request.path) + ": " + read.error;
            return result;
        }
        for (const std::string& line : lines) result.bodies.push_back(lineBody(line, command.jobs));
        // A file of comets may hold a minor planet's line (and the other
        // way round): the other kind is read while a name is not found.
        if (read.otherKind == 0 || std::all_of(matched.begin(), matched.end(), [](bool m) { return m; })) break;
    }
    std::string unmatched;
    for (std::size_t i = 0; i < matched.size(); ++i)
        if (!matched[i]) unmatched += (unmatched.empty() ? "\"" : ", \"") + echoedText(request.select[i].text) + '"';
    if (result.bodies.empty()) {
        result.ok = false;
        result.status = 2;
        result.error = std::string("velorbis ") + name + ": --select: no body of " + echoedText(request.path) +
                       " is named " + unmatched;
    } else if (!unmatched.empty()) {
        std::fprintf(stderr, "velorbis %s: --select: no body of %s is named %s\n", name,
                     echoedText(request.path).c_str(), unmatched.c_str());
    }
    return result;
}

}  // namespace

ObserverBodies observerBodies(const CommandLine& command) {
    const ObserverRequest& request = command.observer;
    const char* name = command.kind == CommandKind::Ephemeris ? "ephemeris" : "events";
    ObserverBodies result;
    std::vector<SkyBody>& bodies = result.bodies;
    if (command.catalogue) {
        result = catalogueBodies(command, name);
        if (!result.ok || command.kind == CommandKind::Ephemeris) return result;
        // Events: the planets named, then the catalogue's bodies.
        std::vector<SkyBody> picked = std::move(result.bodies);
        result.bodies.clear();
        for (int body : request.bodies) result.bodies.push_back(planetBody(body));
        for (const std::string& line : request.mpcLines) result.bodies.push_back(lineBody(line, command.jobs));
        for (SkyBody& body : picked) result.bodies.push_back(std::move(body));
        return result;
    }
    if (command.kind == CommandKind::Ephemeris && request.subject != CommandKind::Planets) {
        const bool comet = request.subject == CommandKind::Comet;
        const std::string whole =
            !command.wholeName.empty() ? command.wholeName : (comet ? command.jobs.comet.name : command.jobs.minorPlanet.name);
        bodies.push_back(comet ? minorBody(whole, cometElements(command.jobs.comet, command.jobs.minorBodyShared), true)
                               : minorBody(whole, minorPlanetElements(command.jobs.minorPlanet, command.jobs.minorBodyShared),
                                           false));
        return result;
    }
    if (!request.bodies.empty()) {
        for (int body : request.bodies) bodies.push_back(planetBody(body));
    } else if (command.kind == CommandKind::Ephemeris || request.mpcLines.empty()) {
        for (int body : ALL_BODIES) bodies.push_back(planetBody(body));
    }
    for (const std::string& line : request.mpcLines) bodies.push_back(lineBody(line, command.jobs));
    return result;
}

LoadedTheory loadObserverTheory(const char* command, const std::vector<SkyBody>& bodies,
                                const std::vector<std::string>& dataFolders) {
    LoadedTheory loaded;
    const StartupResult startup = findTheoryFiles(dataFolders);
    if (startup.failure != StartupFailure::None) {
        for (std::size_t i = 0; i < startup.reasons.size(); ++i) {
            if (i) loaded.error += '\n';
            loaded.error += "velorbis: ";
            loaded.error += startup.reasons[i];
        }
        return loaded;
    }
    std::vector<int> records{0, 3};
    for (const SkyBody& body : bodies)
        for (int record : theoryRecordsFor(body))
            if (std::find(records.begin(), records.end(), record) == records.end()) records.push_back(record);
    std::sort(records.begin(), records.end());
    PlanetTheoryLoad load = startup.theory.load(records);
    if (load.problem) {
        loaded.error = std::string("velorbis ") + command + ": " + describeTheoryProblem(load.problem);
        return loaded;
    }
    loaded.theory = std::move(load.theory);
    loaded.ok = true;
    return loaded;
}

ConstellationLookup constellationLookup(const char* command) {
    using strtools::SkyData;
    using strtools::SkyPart;
    auto sky = std::make_shared<SkyData>();
    std::string folder, why, problem;
    std::vector<std::string> notes;
    if (!strtools::findSkyFolder(SkyPart::Boundaries, folder, notes, why) ||
        !strtools::loadSkyPart(folder, SkyPart::Boundaries, *sky, problem)) {
        std::fprintf(stderr, "velorbis %s: no constellations: %s\n", command, (why.empty() ? problem : why).c_str());
        return {};
    }
    return [sky](double ra, double dec, char out[4]) {
        const std::string_view name = sky->constellationAt(ra, dec);
        const std::size_t n = std::min<std::size_t>(name.size(), 3);
        std::memcpy(out, name.data(), n);
        out[n] = '\0';
    };
}

void utAndTt(const std::vector<double>& instants, TimeScale scale, std::vector<double>& ut, std::vector<double>& tt) {
    ut.resize(instants.size());
    tt.resize(instants.size());
    for (std::size_t k = 0; k < instants.size(); ++k) {
        if (scale == TimeScale::UT) {
            ut[k] = instants[k];
            tt[k] = ttFromUt(instants[k]);
        } else {
            tt[k] = instants[k];
            ut[k] = utFromTt(instants[k]);
        }
    }
}
