#include "shell/TimeZone.h"

#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>

#include "astro/Calendar.h"

namespace {

constexpr double UNIX_EPOCH_JD = 2440587.5;
constexpr double SECONDS_PER_DAY = 86400.0;

// Letters, digits and - _ + / ; no part empty, "." or "..".
bool plausibleZoneName(const std::string& zone) {
    if (zone.empty() || zone.size() > 100 || zone.front() == '/' || zone.back() == '/') return false;
    std::size_t part = 0;
    for (std::size_t i = 0; i <= zone.size(); ++i) {
        if (i == zone.size() || zone[i] == '/') {
            if (i == part || zone.compare(part, i - part, ".") == 0 || zone.compare(part, i - part, "..") == 0)
                return false;
            part = i + 1;
            continue;
        }
        const char c = zone[i];
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                        c == '_' || c == '+' || c == '.';
        if (!ok) return false;
    }
    return true;
}

// The civil date of a Julian Date in the program's calendar.
void calendarOf(double jd, int& year, int& month, int& day, double& fraction) {
    const CalendarDate date = calendarDateOf(jd);
    year = date.year;
    month = date.month;
    day = static_cast<int>(date.day);
    // From the Julian Date itself: the day's number would cost it bits.
    fraction = jd + 0.5 - std::floor(jd + 0.5);
}

}  // namespace

std::optional<TimeZone> TimeZone::named(const std::string& zone, std::string& why) {
    if (zone == "UT" || zone == "UTC") return TimeZone();
    if (!plausibleZoneName(zone)) {
        why = "not a zone name";
        return std::nullopt;
    }
    const char* dir = std::getenv("TZDIR");
    const std::string path = std::string(dir && *dir ? dir : "/usr/share/zoneinfo") + "/" + zone;
    struct stat info {};
    char magic[4] = {};
    std::ifstream file;
    if (stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) file.open(path, std::ios::binary);
    if (!file || !file.read(magic, 4) || std::string(magic, 4) != "TZif") {
        why = "no such zone in the time zone database";
        return std::nullopt;
    }
    setenv("TZ", (":" + zone).c_str(), 1);
    tzset();
    TimeZone named;
    named.name_ = zone;
    return named;
}

CivilTime TimeZone::civil(double utJd) const {
    CivilTime civil{};
    if (isUt()) {
        double fraction = 0;
        calendarOf(utJd, civil.year, civil.month, civil.day, fraction);
        double seconds = fraction * SECONDS_PER_DAY;
        civil.hour = static_cast<int>(seconds / 3600);
        civil.minute = static_cast<int>((seconds - civil.hour * 3600) / 60);
        civil.second = seconds - civil.hour * 3600 - civil.minute * 60;
        civil.abbreviation = "UT";
        civil.offsetSeconds = 0;
        return civil;
    }
    const double unix = (utJd - UNIX_EPOCH_JD) * SECONDS_PER_DAY;
    const std::time_t whole = static_cast<std::time_t>(std::floor(unix));
    std::tm local{};
    localtime_r(&whole, &local);
    // The zone's offset then, applied in the program's own calendar.
    const double localJd = utJd + static_cast<double>(local.tm_gmtoff) / SECONDS_PER_DAY;
    double fraction = 0;
    calendarOf(localJd, civil.year, civil.month, civil.day, fraction);
    const double seconds = fraction * SECONDS_PER_DAY;
    civil.hour = static_cast<int>(seconds / 3600);
    civil.minute = static_cast<int>((seconds - civil.hour * 3600) / 60);
    civil.second = seconds - civil.hour * 3600 - civil.minute * 60;
    civil.abbreviation = local.tm_zone ? local.tm_zone : "";
    civil.offsetSeconds = local.tm_gmtoff;
    return civil;
}

double TimeZone::utOf(int year, int month, int day, int hour, int minute) const {
    const double asIfUt =
        julianDay({static_cast<std::int16_t>(year), static_cast<std::int16_t>(month), day + (hour * 60 + minute) / 1440.0});
    if (isUt()) return asIfUt;
    // The offset at the instant that has this civil time: from the offset
    // at the civil time read as UT, then at the instant that gives.
    double ut = asIfUt;
    for (int i = 0; i < 3; ++i) ut = asIfUt - static_cast<double>(civil(ut).offsetSeconds) / SECONDS_PER_DAY;
    return ut;
}
