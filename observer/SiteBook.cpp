#include "observer/SiteBook.h"

#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <strings.h>

#include "astro/Constants.h"
#include "observer/SiteText.h"
#include "system/DeviceError.h"
#include "system/EchoedText.h"
#include "system/FileIO.h"

namespace {

constexpr const char* HEADER =
    "# VELORBIS named sites: NAME LATITUDE LONGITUDE HEIGHT, in degrees (north and\n"
    "# east positive) and metres. Written by velorbis sites --add and --remove.\n";

bool number(const std::string& text, double& value) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    value = std::strtod(text.c_str(), &end);
    return errno == 0 && end == text.c_str() + text.size() && std::isfinite(value);
}

// Makes every missing folder of path (mode 0700 for the last, the user's own).
bool makeFolders(const std::string& folder, std::string& why) {
    std::string partial;
    for (std::size_t i = 0; i <= folder.size(); ++i) {
        if (i < folder.size() && folder[i] != '/') continue;
        partial = folder.substr(0, i);
        if (partial.empty()) continue;
        struct stat info {};
        if (stat(partial.c_str(), &info) == 0) {
            if (!S_ISDIR(info.st_mode)) {
                why = partial + " is not a folder";
                return false;
            }
            continue;
        }
        if (mkdir(partial.c_str(), i == folder.size() ? 0700 : 0755) != 0 && errno != EEXIST) {
            why = partial + ": " + std::strerror(errno);
            return false;
        }
    }
    return true;
}

}  // namespace

std::string siteBookPath(const char* xdgConfigHome, const char* home) {
    if (xdgConfigHome && xdgConfigHome[0] == '/') return std::string(xdgConfigHome) + "/velorbis/sites.txt";
    if (home && home[0] == '/') return std::string(home) + "/.config/velorbis/sites.txt";
    return {};
}

std::string siteBookPathFromEnvironment() { return siteBookPath(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME")); }

SiteBookRead readSiteBook(const std::string& path) {
    SiteBookRead read;
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) {
        if (errno == ENOENT) {
            read.ok = true;
            return read;
        }
        read.error = std::strerror(errno);
        return read;
    }
    if (!S_ISREG(info.st_mode)) {
        read.error = std::string("it is ") + fileTypeName(info.st_mode) + ", not a regular file";
        return read;
    }
    std::ifstream file(path);
    if (!file) {
        read.error = std::strerror(errno);
        return read;
    }
    std::string line;
    long number_ = 0;
    while (std::getline(file, line)) {
        ++number_;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream words(line);
        std::string name, lat, lon, height, extra;
        if (!(words >> name) || name[0] == '#') continue;
        const std::string where = "line " + std::to_string(number_) + ": ";
        if (!(words >> lat >> lon >> height) || (words >> extra)) {
            read.error = where + "accepted: NAME LATITUDE LONGITUDE HEIGHT";
            return read;
        }
        if (!validSiteName(name)) {
            read.error = where + "the name \"" + name + "\" is not " + SITE_NAME_ACCEPTED;
            return read;
        }
        double latitude = 0, longitude = 0, metres = 0;
        if (!number(lat, latitude) || !number(lon, longitude) || !number(height, metres) ||
            !(std::fabs(latitude) <= 90) || !(std::fabs(longitude) <= 180) || metres < SITE_LOWEST_METRES ||
            metres > SITE_HIGHEST_METRES) {
            read.error = where + "accepted: a latitude of -90 to 90, a longitude of -180 to 180 (degrees) and a "
                                 "height of -500 to 9000 m";
            return read;
        }
        if (findSite(read.sites, name)) {
            read.error = where + "the name \"" + name + "\" is given twice";
            return read;
        }
        read.sites.push_back({name, {latitude * DEGREE_TO_RAD, longitude * DEGREE_TO_RAD, metres}});
    }
    if (file.bad()) {
        read.error = "it cannot be read";
        return read;
    }
    read.ok = true;
    return read;
}

const NamedSite* findSite(const std::vector<NamedSite>& sites, const std::string& name) {
    for (const NamedSite& site : sites)
        if (strcasecmp(site.name.c_str(), name.c_str()) == 0) return &site;
    return nullptr;
}

std::string siteBookText(const std::vector<NamedSite>& sites) {
    std::string text = HEADER;
    char line[160];
    for (const NamedSite& s : sites) {
        std::snprintf(line, sizeof line, "%s %.6f %.6f %.0f\n", s.name.c_str(), s.site.latitude * DEGREES_PER_RADIAN,
                      s.site.longitude * DEGREES_PER_RADIAN, s.site.height);
        text += line;
    }
    return text;
}

bool writeSiteBook(const std::string& path, const std::vector<NamedSite>& sites, std::string& why) {
    const std::size_t slash = path.rfind('/');
    if (slash != std::string::npos && slash > 0 && !makeFolders(path.substr(0, slash), why)) return false;
    const std::string refusal = replacementRefusal(path.c_str());
    if (!refusal.empty()) {
        why = refusal;
        return false;
    }
    FileHandle* file = openReplacement(path.c_str());
    if (!file) {
        ioErrorFlag = 0;
        why = std::strerror(errno ? errno : EIO);
        return false;
    }
    const std::string text = siteBookText(sites);
    if (!writeBlock(file, text.data(), text.size())) {
        discardReplacement(file);
        ioErrorFlag = 0;
        why = "the file could not be written";
        return false;
    }
    if (!commitReplacement(file)) {
        ioErrorFlag = 0;
        why = "the file could not be put in place";
        return false;
    }
    return true;
}

SiteLookup lookUpSite(const std::string& text, const std::string& bookPath) {
    SiteLookup lookup;
    const SiteRead coordinates = readSiteCoordinates(text);
    if (coordinates.ok) {
        lookup.ok = true;
        lookup.site = {text, coordinates.site};
        return lookup;
    }
    const SiteBookRead book = bookPath.empty() ? SiteBookRead{true, {}, {}} : readSiteBook(bookPath);
    if (!book.ok) {
        lookup.why = "the sites file " + echoedText(bookPath) + " is damaged or unreadable (" + book.error +
                     "); accepted: " + SITE_ACCEPTED;
        return lookup;
    }
    const NamedSite* named = findSite(book.sites, text);
    if (!named) {
        lookup.why = "no site of that name" + (bookPath.empty() ? std::string() : " in " + echoedText(bookPath)) +
                     " (velorbis sites --add NAME LAT,LON[,HEIGHT] adds one); accepted: " + SITE_ACCEPTED;
        return lookup;
    }
    lookup.ok = true;
    lookup.site = *named;
    return lookup;
}
