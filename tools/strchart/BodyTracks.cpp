#include "tools/strchart/BodyTracks.h"

#include <cmath>
#include <limits>
#include <map>
#include <utility>

#include "astro/Calendar.h"
#include "astro/Constants.h"
#include "tools/strread/StrLabel.h"

namespace strtools {

std::vector<BodyTrack> groupIntoBodies(const StrContents& contents) {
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
        if (isNew) bodies.push_back(BodyTrack{name, record.objectCode, {}});
        bodies[entry->second].records.push_back(i);
    }
    return bodies;
}

double recordJulianDay(const StrRecord& record) {
    const LabelParts parts = splitLabel(record.label);
    if (parts.date.empty()) return std::numeric_limits<double>::quiet_NaN();
    return julianDay(CalendarDate{static_cast<std::int16_t>(parts.year), static_cast<std::int16_t>(parts.month),
                                  static_cast<double>(parts.day)});
}

bool positionOn(const StrContents& contents, const BodyTrack& body, double jd, double& raDegrees, double& decDegrees) {
    const auto direction = [&](std::size_t i, double out[3]) {
        const StrRecord& r = contents.records[body.records[i]];
        const double ra = rightAscensionHours(r) * 15 * DEGREE_TO_RAD, dec = declinationDegrees(r) * DEGREE_TO_RAD;
        out[0] = std::cos(dec) * std::cos(ra);
        out[1] = std::cos(dec) * std::sin(ra);
        out[2] = std::sin(dec);
    };
    for (std::size_t i = 0; i < body.records.size(); ++i) {
        const double ja = recordJulianDay(contents.records[body.records[i]]);
        const bool last = i + 1 == body.records.size();
        const double jb = last ? ja : recordJulianDay(contents.records[body.records[i + 1]]);
        if (!(ja <= jd && jd <= jb)) continue;
        const double f = jb > ja ? (jd - ja) / (jb - ja) : 0.0;
        double u[3], v[3], w[3];
        direction(i, u);
        direction(last ? i : i + 1, v);
        const double angle = std::acos(std::fmin(1.0, u[0] * v[0] + u[1] * v[1] + u[2] * v[2]));
        for (int k = 0; k < 3; ++k)
            w[k] = angle < 1e-12 ? u[k]
                                 : (std::sin((1 - f) * angle) * u[k] + std::sin(f * angle) * v[k]) / std::sin(angle);
        raDegrees = std::atan2(w[1], w[0]) * DEGREES_PER_RADIAN;
        if (raDegrees < 0) raDegrees += 360;
        decDegrees = std::atan2(w[2], std::hypot(w[0], w[1])) * DEGREES_PER_RADIAN;
        return true;
    }
    return false;
}

}  // namespace strtools
