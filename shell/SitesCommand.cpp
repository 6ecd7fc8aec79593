#include "shell/SitesCommand.h"

#include <cstdio>

#include "astro/Constants.h"
#include "shell/ObserverOptions.h"
#include "observer/SiteBook.h"
#include "shell/ObserverSetup.h"
#include "system/EchoedText.h"

int runSites(const CommandLine& command) {
    const ObserverRequest& request = command.observer;
    const std::string path = siteBookPathFromEnvironment();
    if (path.empty()) {
        std::fprintf(stderr, "velorbis sites: no folder for the sites file: neither XDG_CONFIG_HOME nor HOME is an "
                             "absolute path\n");
        return 2;
    }
    const std::string shownPath = echoedText(path);
    SiteBookRead book = readSiteBook(path);
    if (!book.ok) {
        std::fprintf(stderr, "velorbis sites: %s is damaged or unreadable: %s; nothing was changed\n", shownPath.c_str(),
                     book.error.c_str());
        return 2;
    }
    if (request.addName.empty() && request.removeName.empty()) {
        std::printf("Sites in %s:\n", shownPath.c_str());
        if (book.sites.empty()) std::printf("  none (velorbis sites --add NAME LAT,LON[,HEIGHT] adds one)\n");
        for (const NamedSite& s : book.sites)
            std::printf("  %-16s %10.6f %11.6f %6.0f m\n", s.name.c_str(), s.site.latitude * DEGREES_PER_RADIAN,
                        s.site.longitude * DEGREES_PER_RADIAN, s.site.height);
        std::fflush(stdout);
        return std::ferror(stdout) ? 1 : 0;
    }
    std::string said;
    if (!request.addName.empty()) {
        const SiteRead read = readSiteCoordinates(request.addCoordinates);
        const NamedSite site{request.addName, read.site};
        bool replaced = false;
        for (NamedSite& s : book.sites) {
            if (findSite({s}, site.name)) {
                s = site;
                replaced = true;
            }
        }
        if (!replaced) book.sites.push_back(site);
        said = (replaced ? "replaced " : "added ") + site.name + " (" + siteText(site.site) + ") in " + shownPath;
    } else {
        const std::size_t before = book.sites.size();
        std::erase_if(book.sites, [&](const NamedSite& s) { return findSite({s}, request.removeName) != nullptr; });
        if (book.sites.size() == before) {
            std::fprintf(stderr, "velorbis sites: --remove \"%s\": no site of that name in %s; nothing was changed\n",
                         echoedText(request.removeName).c_str(), shownPath.c_str());
            return 2;
        }
        said = "removed " + request.removeName + " from " + shownPath;
    }
    std::string why;
    if (!writeSiteBook(path, book.sites, why)) {
        std::fprintf(stderr, "velorbis sites: %s could not be written (%s); it is unchanged\n", shownPath.c_str(),
                     why.c_str());
        return 1;
    }
    if (!command.quiet) std::printf("%s\n", said.c_str());
    return 0;
}
