// The named sites: one small text file, $XDG_CONFIG_HOME/velorbis/sites.txt
// (~/.config/velorbis/sites.txt when XDG_CONFIG_HOME is unset or not an
// absolute path), one site a line:
//
//   # comment
//   NAME LATITUDE LONGITUDE HEIGHT
//
// in degrees (north and east positive) and metres, blanks between. The file
// is replaced as a whole when it changes (system/FileIO.h), so a failure
// leaves it as it was.
#pragma once

#include <string>
#include <vector>

#include "observer/Site.h"

struct NamedSite {
    std::string name;
    Site site;  // radians, metres
};

// The path of the file from the two variables (either may be null); empty
// when neither gives an absolute folder.
std::string siteBookPath(const char* xdgConfigHome, const char* home);
// The same from the environment (XDG_CONFIG_HOME, HOME).
std::string siteBookPathFromEnvironment();

struct SiteBookRead {
    bool ok = false;
    std::vector<NamedSite> sites;  // in the file's order
    std::string error;             // "line 3: ..." when the file is damaged; why it cannot be read
};

// A file that does not exist holds no site.
SiteBookRead readSiteBook(const std::string& path);

// The site of that name (names compare without regard to case), or null.
const NamedSite* findSite(const std::vector<NamedSite>& sites, const std::string& name);

// The file's text for these sites.
std::string siteBookText(const std::vector<NamedSite>& sites);

// Writes the sites to path, making its folder if missing; false with why
// set when it cannot, the old file then unchanged.
bool writeSiteBook(const std::string& path, const std::vector<NamedSite>& sites, std::string& why);

// The site a --site text gives: its coordinates, or the site of that name in
// the file at bookPath (empty: no file). False with why set to one clause
// for a message after the option and its value: the file is damaged or
// unreadable, or holds no such name; both end in what --site accepts.
struct SiteLookup {
    bool ok = false;
    NamedSite site;  // the name as the file spells it, or the coordinates as given
    std::string why;
};
SiteLookup lookUpSite(const std::string& text, const std::string& bookPath);
