// A site as a user types it: coordinates, or the name of a site of the
// sites file (observer/SiteBook.h). Pure parsing, shared by velorbis and the
// tools.
#pragma once

#include <string>
#include <string_view>

#include "observer/Site.h"

// A site given as coordinates: LAT,LON[,HEIGHT] in decimal degrees (north
// and east positive), or with degrees, minutes and seconds and the
// hemisphere (52°31'N / 13°24'E, 52d31m N, 33:52:04S), the two or three
// parts separated by commas or a slash; the height in metres, "m" allowed.
// False with why set (one clause: what is wrong); a text without a comma or
// a slash is not coordinates (notCoordinates set): it names a site.
struct SiteRead {
    bool ok = false;
    bool notCoordinates = false;
    Site site{};
    std::string why;
};
SiteRead readSiteCoordinates(std::string_view text);
inline constexpr const char* SITE_ACCEPTED =
    "LAT,LON[,HEIGHT] in degrees (such as 52.52,13.40,34 or 52°31'N/13°24'E) or the name of a site";

// A site's name in the sites file: 1 to 40 letters, digits and - _ . +,
// beginning with a letter.
bool validSiteName(std::string_view name);
inline constexpr const char* SITE_NAME_ACCEPTED =
    "a name of 1 to 40 letters, digits, '-', '_', '.' or '+' beginning with a letter";

// Degrees of a site as the sites file and the listings write them.
std::string siteText(const Site& site);
