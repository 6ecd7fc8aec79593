#include "tools/strchart/ChartOptions.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "astro/Calendar.h"
#include "observer/SiteText.h"
#include "observer/TimeScale.h"
#include "system/EchoedText.h"
#include "tools/sky/ZoneStarCatalogue.h"

namespace strtools {

const char* const CHART_USAGE =
    "usage: strchart FILE... -o CHART.svg|CHART.pdf|CHART.png [options]\n"
    "  --centre BODY[@DATE] | --centre RA,DEC   RA in hours, h:m:s or 14h30m00s; DEC in degrees, d:m:s or -5\xC2\xB0"
    "30'\n"
    "  --fov DEG            width of the field (default: fitted to the tracks)\n"
    "  --mag-limit M        faintest star drawn (default: from the field, 6.5 to 11, as deep as the catalogue)\n"
    "  --body NAME          only this body's track; again for more (the start of a name will do)\n"
    "  --from DATE          only the records of this date and later\n"
    "  --to DATE            only the records of this date and earlier\n"
    "  --on DATE            mark where each body is on that date; again for more dates\n"
    "  --site LAT,LON[,HEIGHT] | --site NAME   with one --on (UT): each body's altitude and azimuth, the\n"
    "                       horizon, the Moon and its glare then, the tracks faint below the horizon\n"
    "  --dates-every N      a date label every N records (default: as many as fit)\n"
    "  --magnitudes         the body's magnitude beside every date\n"
    "  --stars FOLDER|hipparcos   the deeper star catalogue (default: stellarium-data's, when installed)\n"
    "  --page A4|letter [--landscape]   one printable page with margins\n"
    "  --night              red on black, for the eyepiece\n"
    "DATE is YYYY-MM-DD, YYYY-MM-DD.d (a fraction of the day) or YYYY-MM-DDTHH:MM; dynamical time (TT),\n"
    "but UT for the --on of a --site; a site's NAME is one of velorbis sites\n";

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Digits with at most one point and at least one digit: no sign, no
// exponent, no "nan".
bool parseUnsigned(const std::string& text, double& value) {
    int digits = 0, points = 0;
    for (const char c : text) {
        if (isDigit(c))
            ++digits;
        else if (c == '.')
            ++points;
        else
            return false;
    }
    if (digits == 0 || points > 1) return false;
    value = std::strtod(text.c_str(), nullptr);
    return std::isfinite(value);
}

// A plain decimal number with an optional sign.
bool parseNumber(const std::string& text, double& value) {
    if (text.empty()) return false;
    const bool sign = text[0] == '+' || text[0] == '-';
    if (!parseUnsigned(sign ? text.substr(1) : text, value)) return false;
    if (text[0] == '-') value = -value;
    return true;
}

// The marks that may end the field of each place, hours or degrees first.
struct Marks {
    const char* first[3];
    const char* minute[3];
    const char* second[3];
};
constexpr Marks HOUR_MARKS{{"h", nullptr, nullptr}, {"m", nullptr, nullptr}, {"s", nullptr, nullptr}};
constexpr Marks DEGREE_MARKS{{"\xC2\xB0", "d", "\xF8"}, {"'", "\xE2\x80\xB2", "m"}, {"\"", "\xE2\x80\xB3", "s"}};

// Up to three fields (whole hours or degrees, minutes, seconds), each a
// number ended by its place's mark or by a colon; the last one may go
// unmarked. Blanks may stand between the fields.
bool parseFields(const std::string& text, const Marks& marks, double& value) {
    double fields[3] = {0, 0, 0};
    std::size_t at = 0, count = 0;
    bool colons = false, marked = false, fraction = false;
    while (true) {
        while (at < text.size() && text[at] == ' ') ++at;
        if (at == text.size()) break;
        if (count == 3 || fraction) return false;  // a field after seconds, or after one with decimals
        const std::size_t start = at;
        while (at < text.size() && (isDigit(text[at]) || text[at] == '.')) ++at;
        if (!parseUnsigned(text.substr(start, at - start), fields[count])) return false;
        fraction = fields[count] != std::floor(fields[count]);
        while (at < text.size() && text[at] == ' ') ++at;
        bool ended = at == text.size();
        if (!ended && text[at] == ':') {
            if (marked) return false;
            colons = true;
            ++at;
            if (at == text.size()) return false;
        } else if (!ended) {
            const char* const* options = count == 0 ? marks.first : count == 1 ? marks.minute : marks.second;
            bool found = false;
            for (int i = 0; i < 3 && !found; ++i) {
                const char* mark = options[i];
                if (mark != nullptr && text.compare(at, std::char_traits<char>::length(mark), mark) == 0) {
                    at += std::char_traits<char>::length(mark);
                    found = true;
                }
            }
            if (!found || colons) return false;
            marked = true;
        }
        ++count;
    }
    if (count == 0 || fields[1] >= 60 || fields[2] >= 60) return false;
    value = fields[0] + fields[1] / 60 + fields[2] / 3600;
    return true;
}

bool isLeap(int year) { return year < 1583 ? year % 4 == 0 : (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

}  // namespace

bool parseRightAscension(const std::string& text, double& hours) { return parseFields(text, HOUR_MARKS, hours); }

bool parseDeclination(const std::string& text, double& degrees) {
    if (text.empty()) return false;
    const bool sign = text[0] == '+' || text[0] == '-';
    if (!parseFields(sign ? text.substr(1) : text, DEGREE_MARKS, degrees)) return false;
    if (text[0] == '-') degrees = -degrees;
    return true;
}

bool parseChartDate(const std::string& text, double& julianDay) {
    std::string shown;
    return parseChartDate(text, julianDay, shown);
}

bool parseChartDate(const std::string& text, double& julianDay, std::string& shown) {
    if (text.size() < 10 || text[4] != '-' || text[7] != '-') return false;
    for (const std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (!isDigit(text[i])) return false;
    const int year = std::atoi(text.substr(0, 4).c_str()), month = std::atoi(text.substr(5, 2).c_str()),
              day = std::atoi(text.substr(8, 2).c_str());
    double fraction = 0;
    if (text.size() > 10 && text[10] == '.') {
        // Decimals of the day, nothing else: "17.5e3" is no date.
        if (text.size() == 11) return false;
        for (std::size_t i = 11; i < text.size(); ++i)
            if (!isDigit(text[i])) return false;
        fraction = std::strtod(text.c_str() + 10, nullptr);
    } else if (text.size() > 10) {
        // THH:MM, or a blank for the T.
        if (text.size() != 16 || (text[10] != 'T' && text[10] != ' ') || text[13] != ':') return false;
        for (const std::size_t i : {11, 12, 14, 15})
            if (!isDigit(text[i])) return false;
        const int hour = std::atoi(text.substr(11, 2).c_str()), minute = std::atoi(text.substr(14, 2).c_str());
        if (hour > 23 || minute > 59) return false;
        fraction = (hour * 60 + minute) / 1440.0;
    }
    static constexpr int DAYS[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year < 1000 || month < 1 || month > 12 || day < 1) return false;
    if (day > DAYS[month - 1] + (month == 2 && isLeap(year) ? 1 : 0)) return false;
    if (year == 1582 && month == 10 && day > 4 && day < 15) return false;  // not in either calendar
    julianDay =
        ::julianDay(CalendarDate{static_cast<std::int16_t>(year), static_cast<std::int16_t>(month), day + fraction});
    // The seconds of the day, never rounded into the next day.
    const int seconds = static_cast<int>(std::clamp(std::lround(fraction * 86400), 0L, 86399L));
    char out[64];
    if (seconds % 60 == 0)
        std::snprintf(out, sizeof out, "%04d-%02d-%02d %02d:%02d", year, month, day, seconds / 3600, seconds / 60 % 60);
    else
        std::snprintf(out, sizeof out, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, seconds / 3600,
                      seconds / 60 % 60, seconds % 60);
    shown = out;
    return true;
}

bool parseChartOptions(const std::vector<std::string>& args, ChartOptions& options, std::string& error, bool& usage) {
    usage = false;
    ChartRequest& r = options.request;
    bool landscape = false, onlyHipparcos = false;
    std::string page;
    options.starsFolder = STELLARIUM_STARS_FOLDER;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i], value;
        bool hasValue = false;
        if (arg.rfind("--", 0) == 0 && arg.find('=') != std::string::npos) {
            value = arg.substr(arg.find('=') + 1);
            arg = arg.substr(0, arg.find('='));
            hasValue = true;
        }
        static const char* const WITH_VALUE[] = {"-o",     "--centre", "--fov",         "--mag-limit", "--on",    "--body",
                                                 "--from", "--to",     "--dates-every", "--page",      "--stars", "--site"};
        bool needsValue = false;
        for (const char* name : WITH_VALUE) needsValue = needsValue || arg == name;
        if (needsValue && !hasValue) {
            if (i + 1 >= args.size()) {
                error = arg + ": needs a value";
                usage = true;
                return false;
            }
            value = args[++i];
        } else if (!needsValue && hasValue) {
            error = arg + ": takes no value";
            usage = true;
            return false;
        }
        const auto refuse = [&](const std::string& accepted) {
            error = arg + " \"" + echoedText(value) + "\": accepted: " + accepted;
            return false;
        };
        double number = 0;
        if (arg == "-h" || arg == "--help") {
            options.help = true;
        } else if (arg == "-o") {
            if (!options.output.empty()) return refuse("one chart; -o is given once");
            if (!chartFormatOf(value, options.format)) return refuse("a file name ending in .svg, .pdf or .png");
            options.output = value;
        } else if (arg == "--centre") {
            // Coordinates begin as a number does and hold a comma; anything else names a body.
            const std::size_t comma = value.find(',');
            const bool coordinates = comma != std::string::npos && !value.empty() &&
                                     (isDigit(value[0]) || value[0] == '.' || value[0] == '+' || value[0] == '-');
            if (coordinates) {
                double ra = 0, dec = 0;
                if (!parseRightAscension(value.substr(0, comma), ra) || !parseDeclination(value.substr(comma + 1), dec))
                    return refuse("RA,DEC: a right ascension in hours (5.5, 5:30:00, 5h30m00s) and a declination in "
                                  "degrees (-12.5, -12:30:00, -12\xC2\xB0" "30'00\")");
                if (ra >= 24 || dec < -90 || dec > 90)
                    return refuse("RA,DEC with 0 <= RA < 24 hours and -90 <= DEC <= +90 degrees");
                r.centre = SkyVertex{ra * 15, dec};
                r.centreBody.clear();
            } else {
                const std::size_t at = value.find('@');
                r.centreBody = value.substr(0, at);
                r.centre.reset();
                r.centreJulianDay.reset();
                if (r.centreBody.empty()) return refuse("BODY, BODY@YYYY-MM-DD or RA,DEC");
                if (at != std::string::npos) {
                    double jd = 0;
                    if (!parseChartDate(value.substr(at + 1), jd))
                        return refuse(std::string("BODY@DATE, DATE one of ") + CHART_DATE_ACCEPTED);
                    r.centreJulianDay = jd;
                }
            }
        } else if (arg == "--fov") {
            if (!parseNumber(value, number) || number < 0.05 || number > 360) return refuse("0.05 to 360 degrees");
            r.fovDegrees = number;
        } else if (arg == "--mag-limit") {
            if (!parseNumber(value, number) || number < -2 || number > 15) return refuse("a magnitude from -2 to 15");
            r.magLimit = number;
        } else if (arg == "--on") {
            std::string shown;
            if (!parseChartDate(value, number, shown)) return refuse(CHART_DATE_ACCEPTED);
            for (const ChartDate& d : r.onDates)
                if (d.julianDay == number) return refuse("each date once (" + d.text + " is given already)");
            r.onDates.push_back({number, value});
            options.siteInstantText = shown;
        } else if (arg == "--site") {
            const SiteRead site = readSiteCoordinates(value);
            if (!site.ok && !site.notCoordinates) {
                error = "--site \"" + echoedText(value) + "\": " + site.why + "; accepted: " + SITE_ACCEPTED;
                return false;
            }
            if (site.notCoordinates && !validSiteName(value)) return refuse(SITE_ACCEPTED);
            if (!options.site.empty()) return refuse("one site; --site is given once");
            options.site = value;
        } else if (arg == "--from" || arg == "--to") {
            if (!parseChartDate(value, number)) return refuse(CHART_DATE_ACCEPTED);
            std::optional<double>& bound = arg == "--from" ? r.fromJulianDay : r.toJulianDay;
            if (bound) return refuse("one date; " + arg + " is given once");
            bound = number;
        } else if (arg == "--body") {
            if (value.empty()) return refuse("the name of a body in the files");
            r.bodyNames.push_back(value);
        } else if (arg == "--dates-every") {
            if (!parseNumber(value, number) || number < 1 || number > 32767 || number != std::floor(number))
                return refuse("a whole number from 1 to 32767");
            r.datesEvery = static_cast<std::size_t>(number);
        } else if (arg == "--magnitudes") {
            r.magnitudes = true;
        } else if (arg == "--stars") {
            if (value == "hipparcos") {
                onlyHipparcos = true;
            } else {
                if (value.empty()) return refuse("a folder of Stellarium's star catalogue, or hipparcos");
                options.starsFolder = value.back() == '/' ? value : value + "/";
                onlyHipparcos = false;
            }
        } else if (arg == "--page") {
            std::string lower;
            for (const char c : value) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            if (lower != "a4" && lower != "letter") return refuse("A4 or letter");
            page = lower;
        } else if (arg == "--landscape") {
            landscape = true;
        } else if (arg == "--night") {
            r.night = true;
        } else if (!arg.empty() && arg[0] == '-' && arg != "-") {
            error = echoedText(arg) + ": unknown option";
            usage = true;
            return false;
        } else {
            options.inputs.push_back(arg);
        }
    }
    if (options.help) return true;
    if (onlyHipparcos) options.starsFolder.clear();
    if (landscape && page.empty()) {
        error = "--landscape: needs --page A4 or --page letter";
        return false;
    }
    if (r.fromJulianDay && r.toJulianDay && *r.fromJulianDay > *r.toJulianDay) {
        error = "--from: the date is after the date of --to";
        return false;
    }
    if (!page.empty()) {
        // A4 is 210 mm x 297 mm, letter 8.5 in x 11 in.
        r.pageWidth = page == "a4" ? 595.28 : 612.0;
        r.pageHeight = page == "a4" ? 841.89 : 792.0;
        if (landscape) std::swap(r.pageWidth, r.pageHeight);
    }
    if (!options.site.empty()) {
        // The site's sky is that of one instant, read on the observer's clock.
        if (r.onDates.size() != 1) {
            error = r.onDates.empty() ? "--site needs --on DATE: the instant (UT) whose horizon and Moon the chart shows"
                                      : "--site shows the sky of one instant: --on is given once with it";
            return false;
        }
        options.siteUt = r.onDates[0].julianDay;
        r.onDates[0].julianDay = ttFromUt(options.siteUt);
    }
    if (options.inputs.empty() || options.output.empty()) {
        error = "one or more position files and -o CHART are needed";
        usage = true;
        return false;
    }
    return true;
}

}  // namespace strtools
