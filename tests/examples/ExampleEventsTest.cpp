// The bodies a reader meets in the README, the manual page and the sample
// catalogues must show their real sky: every one is read from those files as
// the program reads it (the example's command line, or the catalogue line),
// and one known event of its orbit is found again with the program's own
// positions. An example whose elements drift from the body's real orbit (a
// mean anomaly of another epoch, an osculation from another apparition)
// moves its event by days or months.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "astro/Calendar.h"
#include "astro/Constants.h"
#include "astro/Geocentric.h"
#include "astro/Orbit.h"
#include "jobs/MpcLine.h"
#include "jobs/SettingSchema.h"
#include "jobs/TheoryFiles.h"
#include "runs/MinorBodyRun.h"
#include "shell/CommandLine.h"

namespace {

enum class Event { Opposition, ClosestApproach };

struct KnownEvent {
    const char* name;  // as the program names the body
    Event event;
    CalendarDate when;  // TT
};

// Each date was computed with PyEphem 4.1 (two-body, astrometric J2000.0)
// from the Minor Planet Center's published elements, and agrees with the
// published date where one is known:
// - Ceres: MPC elements of epoch 2025 May 5 (K2555); the opposition of
//   2 October 2025.
// - Pallas: MPC elements of 2025 Nov. 21 (K25BL); those of 2024 Mar. 31
//   (K243V) give the same hour.
// - Juno: MPC elements of 2024 Mar. 31 (K243V).
// - Vesta: MPC elements of 2025 Nov. 21 (K25BL), and of K243V to the hour;
//   the opposition of 2 May 2025 near 14h51m -4.2 deg, magnitude 5.7.
// - Eros: MPC elements of 2025 Nov. 21 (K25BL); 0.398 AU from the Earth.
// - Halley: Marsden's elements of the 1986 apparition (T 1986 Feb. 9.4589,
//   q 0.587104, e 0.967277, J2000.0); 0.62 AU from the Earth on
//   27 November 1985, as published.
const KnownEvent KNOWN_EVENTS[] = {
    {"(1) Ceres", Event::Opposition, {2025, 10, 2.543}},
    {"(2) Pallas", Event::Opposition, {2025, 8, 7.876}},
    {"(3) Juno", Event::Opposition, {2025, 5, 14.744}},
    {"(4) Vesta", Event::Opposition, {2025, 5, 2.255}},
    {"(433) Eros", Event::ClosestApproach, {2025, 11, 30.111}},
    {"1P/Halley", Event::ClosestApproach, {1985, 11, 27.203}},
};

// Half a day: the old Halley example (osculating elements of 1968) moved its
// approach by a day, wrong mean anomalies by weeks or months.
constexpr double TOLERANCE_DAYS = 0.5;

std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The words of a shell command line with double or single quotes and
// "$NAME" of the variables set before it; nullopt for a command the
// documentation cannot give whole (a command substitution, a variable it
// never sets).
std::optional<std::vector<std::string>> shellWords(const std::string& line,
                                                   const std::map<std::string, std::string>& variables) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == ' ' || c == '\t') {
            if (inWord) words.push_back(word);
            word.clear();
            inWord = false;
        } else if (c == '\'' || c == '"') {
            const std::size_t end = line.find(c, i + 1);
            if (end == std::string::npos) return std::nullopt;
            std::string quoted = line.substr(i + 1, end - i - 1);
            if (c == '"' && !quoted.empty() && quoted[0] == '$') {
                if (quoted.find('(') != std::string::npos) return std::nullopt;
                const auto value = variables.find(quoted.substr(1));
                if (value == variables.end()) return std::nullopt;
                quoted = value->second;
            }
            word += quoted;
            inWord = true;
            i = end;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord) words.push_back(word);
    return words;
}

// The commands of a document's examples, continued lines joined ("\" in the
// README, "\\" in scdoc), with the shell variables they set before them.
std::vector<std::vector<std::string>> exampleCommands(const std::string& path) {
    std::vector<std::vector<std::string>> commands;
    std::map<std::string, std::string> variables;
    const std::vector<std::string> lines = linesOf(readText(path));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string line = lines[i];
        while (!line.empty() && line.back() == '\\' && i + 1 < lines.size()) {
            while (!line.empty() && line.back() == '\\') line.pop_back();
            line += " " + lines[++i];
        }
        if (line.rfind("$ ", 0) == 0) line = line.substr(2);
        const std::size_t equals = line.find("=\"");
        if (equals != std::string::npos && line.find(' ') > equals && line.back() == '"') {
            variables[line.substr(0, equals)] = line.substr(equals + 2, line.size() - equals - 3);
            continue;
        }
        if (line.rfind("velorbis ", 0) != 0) continue;
        if (std::optional<std::vector<std::string>> words = shellWords(line, variables)) commands.push_back(*words);
    }
    return commands;
}

// A body as the program would compute it.
struct ExampleBody {
    std::string where;
    std::string name;
    OrbitElements elements;
    bool comet;
};

const JobSettings DEFAULTS = defaultJobSettings(2024, 3, 5);

// The body of a command line: a minor planet or comet run, or the
// full-screen program given an MPC line (its form is what would run).
std::optional<ExampleBody> bodyOfCommand(std::vector<std::string> words, const std::string& where) {
    if (words.size() > 2 && words[1] == "--mpc") {
        const MpcLineKind kind = classifyMpcLine(words[2]);
        if (kind == MpcLineKind::Unknown) return std::nullopt;
        words.insert(words.begin() + 1, kind == MpcLineKind::Comet ? "comet" : "minor");
    }
    std::vector<const char*> argv;
    for (const std::string& w : words) argv.push_back(w.c_str());
    // The documents also show refused lines and their messages; those name
    // no body.
    const CommandLineParse parse = parseCommandLine(static_cast<int>(argv.size()), argv.data(), DEFAULTS);
    const CommandLine& c = parse.command;
    if (!parse.ok || c.catalogue) return std::nullopt;
    if (c.kind == CommandKind::MinorPlanet)
        return ExampleBody{where, c.jobs.minorPlanet.name,
                           minorPlanetElements(c.jobs.minorPlanet, c.jobs.minorBodyShared), false};
    if (c.kind == CommandKind::Comet)
        return ExampleBody{where, c.jobs.comet.name, cometElements(c.jobs.comet, c.jobs.minorBodyShared), true};
    return std::nullopt;
}

std::vector<ExampleBody> documentBodies(const std::string& file) {
    std::vector<ExampleBody> bodies;
    for (const std::vector<std::string>& words : exampleCommands(VELORBIS_SOURCE_DIR "/" + file)) {
        std::string text;
        for (const std::string& w : words) text += (text.empty() ? "" : " ") + w;
        if (std::optional<ExampleBody> body = bodyOfCommand(words, file + ": " + text.substr(0, 60)))
            bodies.push_back(*body);
    }
    return bodies;
}

// The catalogue's lines of the bodies with a known event, read as
// "velorbis minor|comet --mpc LINE" reads them.
std::vector<ExampleBody> catalogueBodies(const std::string& file) {
    std::vector<ExampleBody> bodies;
    for (const std::string& line : linesOf(readText(VELORBIS_SOURCE_DIR "/" + file))) {
        const MpcLineKind kind = classifyMpcLine(line);
        if (kind == MpcLineKind::Unknown) continue;
        for (const KnownEvent& known : KNOWN_EVENTS) {
            if (line.find(known.name) == std::string::npos) continue;
            if (std::optional<ExampleBody> body =
                    bodyOfCommand({"velorbis", kind == MpcLineKind::Comet ? "comet" : "minor", "--mpc", line},
                                  file + ": " + known.name))
                bodies.push_back(*body);
        }
    }
    return bodies;
}

double eclipticLongitude(double x, double y, double z) {
    return std::atan2(y * std::cos(J2000_OBLIQUITY) + z * std::sin(J2000_OBLIQUITY), x);
}

class ExampleEvents : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        const TheoryFiles theory(VELORBIS_SOURCE_DIR "/data/");
        earth_ = new PlanetTheory({theory.loadRecord(0).record});
    }
    static void TearDownTestSuite() {
        delete earth_;
        earth_ = nullptr;
    }

    // The Julian day of the event nearest `around` (within 40 days), from
    // the program's positions a day apart: for an opposition the body's
    // ecliptic longitude 180 degrees from the Sun's (the run's astrometric
    // direction, interpolated between two days), for an approach the least
    // distance (a parabola through three days).
    static std::optional<double> eventNear(const ExampleBody& body, Event event, double around) {
        OrbitFrame frame{};
        prepareOrbitFrame(body.elements, J2000_OBLIQUITY, frame);
        auto centuries = [](double jd) { return (jd - J2000_JD) / DAYS_PER_JULIAN_CENTURY; };
        auto sunAt = [&](double jd) {
            RectCoord sun{};
            sunRectJ2000(*earth_, centuries(jd), sun);
            return sun;
        };
        // Body minus anti-Sun longitude, in (-pi, pi].
        auto fromOpposition = [&](double jd) {
            const RectCoord sun = sunAt(jd);
            const RowPosition p = minorBodyRowPositionFromSun(centuries(jd), sun, body.elements, frame, body.comet);
            const double body = eclipticLongitude(std::cos(p.declination) * std::cos(p.rightAscension),
                                                  std::cos(p.declination) * std::sin(p.rightAscension),
                                                  std::sin(p.declination));
            return std::remainder(body - eclipticLongitude(-sun.x, -sun.y, -sun.z), TWO_PI);
        };
        auto distance = [&](double jd) {
            const RectCoord sun = sunAt(jd);
            RectCoord helio{};
            positionFromElements(centuries(jd), body.elements, frame, helio);
            return std::hypot(helio.x + sun.x, helio.y + sun.y, helio.z + sun.z);
        };
        for (double jd = around - 40; jd < around + 40; jd += 1) {
            if (event == Event::Opposition) {
                const double a = fromOpposition(jd), b = fromOpposition(jd + 1);
                if (a > 0 && b <= 0 && a - b < 1) return jd + a / (a - b);
            } else {
                const double a = distance(jd - 1), b = distance(jd), c = distance(jd + 1);
                if (b <= a && b < c) return jd + 0.5 * (a - c) / (a - 2 * b + c);
            }
        }
        return std::nullopt;
    }

    static PlanetTheory* earth_;
};

PlanetTheory* ExampleEvents::earth_ = nullptr;

TEST_F(ExampleEvents, EveryExampleBodyKeepsItsKnownEvent) {
    std::vector<ExampleBody> bodies;
    // The bodies each document shows from elements it gives in full.
    const std::map<std::string, std::set<std::string>> shown{
        {"README.md", {"(4) Vesta", "1P/Halley"}},
        {"doc/velorbis.1.scd", {"(1) Ceres", "(4) Vesta", "1P/Halley"}},
    };
    for (const auto& [file, names] : shown) {
        const std::vector<ExampleBody> found = documentBodies(file);
        std::set<std::string> foundNames;
        for (const ExampleBody& body : found) foundNames.insert(body.name);
        EXPECT_EQ(foundNames, names) << file;
        bodies.insert(bodies.end(), found.begin(), found.end());
    }
    for (const char* file : {"tests/catalogue/data/MPCORB-sample.DAT", "tests/catalogue/data/CometEls-sample.txt"}) {
        const std::vector<ExampleBody> found = catalogueBodies(file);
        bodies.insert(bodies.end(), found.begin(), found.end());
    }

    std::map<std::string, int> checked;
    for (const ExampleBody& body : bodies) {
        const KnownEvent* known = nullptr;
        for (const KnownEvent& k : KNOWN_EVENTS)
            if (body.name == k.name) known = &k;
        if (!known) {
            ADD_FAILURE() << body.where << ": \"" << body.name << "\" has no known event to check it by";
            continue;
        }
        const double expected = julianDay(known->when);
        const std::optional<double> found = eventNear(body, known->event, expected);
        if (!found) {
            ADD_FAILURE() << body.where << ": no "
                          << (known->event == Event::Opposition ? "opposition" : "approach")
                          << " within 40 days of the known one";
            continue;
        }
        EXPECT_NEAR(*found, expected, TOLERANCE_DAYS) << body.where;
        ++checked[body.name];
    }
    // Every body the table knows is shown somewhere, so no row goes stale.
    for (const KnownEvent& k : KNOWN_EVENTS) EXPECT_GT(checked[k.name], 0) << k.name;
}

}  // namespace
