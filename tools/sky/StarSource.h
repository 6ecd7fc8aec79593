// The stars a chart draws. Every Hipparcos star comes from the shipped sky
// file (positions of epoch J2000.0, the same place on every chart); when the
// deeper catalogue is open, the stars it holds without a Hipparcos number
// (Tycho-2, down to its limit) are added. Without the shipped file the
// deeper catalogue gives all its stars.
#pragma once

#include <string>
#include <vector>

#include "tools/sky/SkyCatalogue.h"
#include "tools/sky/ZoneStarCatalogue.h"

namespace strtools {

class StarSource {
public:
    // Either may be null (and then a chart has no stars at all).
    StarSource(const StarCatalogue* hipparcos, const ZoneStarCatalogue* deeper)
        : hipparcos_(hipparcos), deeper_(deeper) {}

    // As StarCatalogue::starsNear and starsInBand, from both catalogues.
    std::vector<CatalogueStar> starsNear(double ra, double dec, double radiusDegrees, double magLimit) const;
    std::vector<CatalogueStar> starsInBand(double decMin, double decMax, double magLimit) const;

    bool empty() const { return hipparcos_ == nullptr && deeper_ == nullptr; }
    bool deep() const { return deeper_ != nullptr; }
    // How deep the deeper catalogue is complete; 0 without it.
    double completeTo() const { return deeper_ != nullptr ? deeper_->completeTo() : 0.0; }
    // The catalogues the stars come from, for the chart's credit line.
    std::string credit() const;

private:
    template <typename Query>
    std::vector<CatalogueStar> merged(const Query& query) const;

    const StarCatalogue* hipparcos_;
    const ZoneStarCatalogue* deeper_;
};

}  // namespace strtools
