#include "tools/strchart/ChartOptions.h"

#include <cmath>
#include <cstdlib>

#include "astro/Calendar.h"

namespace strtools {

const char* const CHART_USAGE =
    "usage: strchart FILE -o CHART.svg|CHART.pdf|CHART.png [options]\n"
    "  --centre BODY[@YYYY-MM-DD] | --centre RA,DEC   RA in hours or h:m:s, Dec in degrees or d:m:s\n"
    "  --fov DEG            width of the field (default: fitted to the tracks)\n"
    "  --mag-limit M        faintest star drawn (default: from the field, 6.5 to 11)\n"
    "  --on YYYY-MM-DD[.d]  mark where each body is on that date\n"
    "  --body NAME          only this body's track\n"
    "  --dates-every N      a date label every N records (default: as many as fit)\n"
    "  --page A4|letter [--landscape]   one printable page with margins\n"
    "  --night              light on dark, for the screen\n";

namespace {

bool parseNumber(const std::string& text, double& value) {
    if (text.empty() || std::isspace(static_cast<unsigned char>(text[0]))) return false;
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return end == text.c_str() + text.size() && std::isfinite(value);
}

}  // namespace

bool parseSexagesimal(const std::string& text, double& value) {
    if (text.find(':') == std::string::npos) return parseNumber(text, value);
    const bool negative = !text.empty() && text[0] == '-';
    const std::string body = (!text.empty() && (text[0] == '-' || text[0] == '+')) ? text.substr(1) : text;
    double parts[3] = {0, 0, 0};
    std::size_t count = 0, from = 0;
    while (count < 3) {
        const std::size_t colon = body.find(':', from);
        const std::string part = body.substr(from, colon == std::string::npos ? std::string::npos : colon - from);
        if (!parseNumber(part, parts[count]) || parts[count] < 0 || part[0] == '+' || part[0] == '-') return false;
        ++count;
        if (colon == std::string::npos) break;
        from = colon + 1;
        if (count == 3) return false;
    }
    if (parts[1] >= 60 || parts[2] >= 60 || (count > 1 && parts[0] != std::floor(parts[0])) ||
        (count > 2 && parts[1] != std::floor(parts[1])))
        return false;
    value = parts[0] + parts[1] / 60 + parts[2] / 3600;
    if (negative) value = -value;
    return true;
}

bool parseChartDate(const std::string& text, double& julianDay) {
    int year = 0, month = 0, day = 0, used = 0;
    if (std::sscanf(text.c_str(), "%4d-%2d-%2d%n", &year, &month, &day, &used) != 3 || used != 10 || text[4] != '-' ||
        text[7] != '-')
        return false;
    double fraction = 0;
    if (text.size() > 10) {
        std::string decimals = "0";
        decimals += text.substr(10);
        if (text[10] != '.' || !parseNumber(decimals, fraction)) return false;
    }
    static constexpr int DAYS[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year < 1000 || month < 1 || month > 12 || day < 1 || day > DAYS[month - 1]) return false;
    julianDay =
        ::julianDay(CalendarDate{static_cast<std::int16_t>(year), static_cast<std::int16_t>(month), day + fraction});
    return true;
}

bool parseChartOptions(const std::vector<std::string>& args, ChartOptions& options, std::string& error) {
    ChartRequest& r = options.request;
    bool landscape = false;
    std::string page;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i], value;
        bool hasValue = false;
        if (arg.rfind("--", 0) == 0 && arg.find('=') != std::string::npos) {
            value = arg.substr(arg.find('=') + 1);
            arg = arg.substr(0, arg.find('='));
            hasValue = true;
        }
        static const char* const WITH_VALUE[] = {"-o",   "--centre", "--fov",         "--mag-limit",
                                                 "--on", "--body",   "--dates-every", "--page"};
        bool needsValue = false;
        for (const char* name : WITH_VALUE) needsValue = needsValue || arg == name;
        if (needsValue && !hasValue) {
            if (i + 1 >= args.size()) {
                error = arg + ": needs a value";
                return false;
            }
            value = args[++i];
        } else if (!needsValue && hasValue) {
            error = arg + ": takes no value";
            return false;
        }
        const auto refuse = [&](const std::string& accepted) {
            error = arg + " \"" + value + "\": accepted: " + accepted;
            return false;
        };
        double number = 0;
        if (arg == "-h" || arg == "--help") {
            options.help = true;
        } else if (arg == "-o") {
            if (!chartFormatOf(value, options.format)) return refuse("a file name ending in .svg, .pdf or .png");
            options.output = value;
        } else if (arg == "--centre") {
            const std::size_t comma = value.find(',');
            double ra = 0, dec = 0;
            if (comma != std::string::npos && parseSexagesimal(value.substr(0, comma), ra) &&
                parseSexagesimal(value.substr(comma + 1), dec)) {
                if (ra < 0 || ra >= 24 || dec < -90 || dec > 90)
                    return refuse("RA,DEC with 0 <= RA < 24 hours and -90 <= DEC <= +90 degrees");
                r.centre = SkyVertex{ra * 15, dec};
            } else {
                const std::size_t at = value.find('@');
                r.centreBody = value.substr(0, at);
                if (r.centreBody.empty()) return refuse("BODY, BODY@YYYY-MM-DD or RA,DEC");
                if (at != std::string::npos) {
                    double jd = 0;
                    if (!parseChartDate(value.substr(at + 1), jd)) return refuse("BODY@YYYY-MM-DD[.d]");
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
            if (!parseChartDate(value, number)) return refuse("YYYY-MM-DD or YYYY-MM-DD.d");
            r.onJulianDay = number;
            r.onText = value;
        } else if (arg == "--body") {
            if (value.empty()) return refuse("the name of a body in the file");
            r.bodyName = value;
        } else if (arg == "--dates-every") {
            if (!parseNumber(value, number) || number < 1 || number > 32767 || number != std::floor(number))
                return refuse("a whole number from 1 to 32767");
            r.datesEvery = static_cast<std::size_t>(number);
        } else if (arg == "--page") {
            std::string lower;
            for (const char c : value) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            if (lower != "a4" && lower != "letter") return refuse("A4 or letter");
            page = lower;
        } else if (arg == "--landscape") {
            landscape = true;
        } else if (arg == "--night") {
            r.night = true;
        } else if (!arg.empty() && arg[0] == '-') {
            error = arg + ": unknown option";
            return false;
        } else if (options.input.empty()) {
            options.input = arg;
        } else {
            error = "\"" + arg + "\": only one position file can be charted";
            return false;
        }
    }
    if (options.help) return true;
    if (landscape && page.empty()) {
        error = "--landscape: needs --page A4 or --page letter";
        return false;
    }
    if (!page.empty()) {
        // A4 is 210 mm x 297 mm, letter 8.5 in x 11 in.
        r.pageWidth = page == "a4" ? 595.28 : 612.0;
        r.pageHeight = page == "a4" ? 841.89 : 792.0;
        if (landscape) std::swap(r.pageWidth, r.pageHeight);
    }
    if (options.input.empty() || options.output.empty()) {
        error = "a position file and -o CHART are needed";
        return false;
    }
    return true;
}

}  // namespace strtools
