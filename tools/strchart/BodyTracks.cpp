#include "tools/strchart/BodyTracks.h"

#include <cctype>
#include <cmath>
#include <limits>
#include <map>
#include <utility>

#include "astro/Calendar.h"
#include "astro/Constants.h"
#include "astro/Elementary.h"
#include "observer/TimeScale.h"
#include "tools/strread/StrLabel.h"

namespace strtools {

namespace {

std::string lowered(const std::string& text) {
    std::string out;
    for (const char c : text) out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// "(4) Vesta" without its number: "Vesta"; any other name as it is.
std::string withoutNumber(const std::string& name) {
    if (name.size() < 4 || name[0] != '(') return name;
    std::size_t i = 1;
    while (i < name.size() && std::isdigit(static_cast<unsigned char>(name[i]))) ++i;
    if (i == 1 || i + 1 >= name.size() || name[i] != ')' || name[i + 1] != ' ') return name;
    return name.substr(i + 2);
}

bool eitherStarts(const std::string& a, const std::string& b) {
    const std::size_t n = std::min(a.size(), b.size());
    return n > 0 && a.compare(0, n, b, 0, n) == 0;
}

}  // namespace

std::vector<BodyTrack> groupIntoBodies(const StrContents& contents, std::size_t fileIndex) {
    const StrTimes times = recordTimes(contents);
    std::vector<BodyTrack> bodies;
    std::map<std::pair<std::int16_t, std::string>, std::size_t> bodyOf;
    for (std::size_t i = 0; i < contents.records.size(); ++i) {
        const StrRecord& record = contents.records[i];
        std::string name = splitLabel(record.label).name;
        if (name.empty()) {
            name = objectCodeName(record.objectCode);
            if (name.empty()) name = "object " + std::to_string(record.objectCode);
        }
        const auto [entry, isNew] = bodyOf.try_emplace({record.objectCode, name}, bodies.size());
        if (isNew) bodies.push_back(BodyTrack{name, record.objectCode, &contents, fileIndex, {}, {}, times.scale, {}});
        BodyTrack& body = bodies[entry->second];
        body.records.push_back(i);
        body.instants.push_back(times.instants[i]);
        const double jd = times.instants[i].jd;
        body.julianDays.push_back(times.scale == StrTimeScale::UT && std::isfinite(jd) ? ttFromUt(jd) : jd);
    }
    return bodies;
}

bool bodyNameIs(const std::string& bodyNameUtf8, const std::string& asked) {
    return !asked.empty() && lowered(bodyNameUtf8) == lowered(asked);
}

bool bodyNameMatches(const std::string& bodyNameUtf8, const std::string& asked) {
    if (asked.empty()) return false;
    const std::string name = lowered(bodyNameUtf8), wanted = lowered(asked);
    return eitherStarts(name, wanted) || eitherStarts(withoutNumber(name), wanted);
}

bool positionOn(const BodyTrack& body, double jd, double& raDegrees, double& decDegrees) {
    const auto direction = [&](std::size_t i, double out[3]) {
        const StrRecord& r = body.record(i);
        const double ra = rightAscensionHours(r) * 15 * DEGREE_TO_RAD, dec = declinationDegrees(r) * DEGREE_TO_RAD;
        out[0] = cosine(dec) * cosine(ra);
        out[1] = cosine(dec) * sine(ra);
        out[2] = sine(dec);
    };
    for (std::size_t i = 0; i < body.records.size(); ++i) {
        const double ja = body.julianDay(i);
        const bool last = i + 1 == body.records.size();
        const double jb = last ? ja : body.julianDay(i + 1);
        if (!(ja <= jd && jd <= jb)) continue;
        const double f = jb > ja ? (jd - ja) / (jb - ja) : 0.0;
        double u[3], v[3], w[3];
        direction(i, u);
        direction(last ? i : i + 1, v);
        const double angle = arccosine(std::fmin(1.0, u[0] * v[0] + u[1] * v[1] + u[2] * v[2]));
        for (int k = 0; k < 3; ++k)
            w[k] = angle < 1e-12 ? u[k]
                                 : (sine((1 - f) * angle) * u[k] + sine(f * angle) * v[k]) / sine(angle);
        raDegrees = arctangent2(w[1], w[0]) * DEGREES_PER_RADIAN;
        if (raDegrees < 0) raDegrees += 360;
        decDegrees = arctangent2(w[2], hypotenuse(w[0], w[1])) * DEGREES_PER_RADIAN;
        return true;
    }
    return false;
}

}  // namespace strtools
