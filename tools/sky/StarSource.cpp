#include "tools/sky/StarSource.h"

#include <algorithm>

namespace strtools {

template <typename Query>
std::vector<CatalogueStar> StarSource::merged(const Query& query) const {
    std::vector<CatalogueStar> stars;
    if (hipparcos_ != nullptr) stars = query(*hipparcos_);
    if (deeper_ != nullptr) {
        std::vector<CatalogueStar> more = query(*deeper_);
        if (hipparcos_ != nullptr)
            more.erase(std::remove_if(more.begin(), more.end(), [](const CatalogueStar& s) { return s.hip != 0; }),
                       more.end());
        stars.insert(stars.end(), more.begin(), more.end());
    }
    return stars;
}

std::vector<CatalogueStar> StarSource::starsNear(double ra, double dec, double radiusDegrees, double magLimit) const {
    return merged([&](const auto& catalogue) { return catalogue.starsNear(ra, dec, radiusDegrees, magLimit); });
}

std::vector<CatalogueStar> StarSource::starsInBand(double decMin, double decMax, double magLimit) const {
    return merged([&](const auto& catalogue) { return catalogue.starsInBand(decMin, decMax, magLimit); });
}

std::string StarSource::credit() const {
    if (deeper_ != nullptr && hipparcos_ != nullptr)
        return "Stars: Hipparcos (ESA 1997); Tycho-2 (H\xC3\xB8g et al. 2000) from Stellarium's catalogue "
               "(stellarium-data).";
    if (deeper_ != nullptr) return "Stars: Hipparcos (ESA 1997) and Tycho-2 (H\xC3\xB8g et al. 2000) from Stellarium's catalogue (stellarium-data).";
    if (hipparcos_ != nullptr) return "Stars: Hipparcos catalogue (ESA 1997).";
    return {};
}

}  // namespace strtools
