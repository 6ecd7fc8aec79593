#include "shell/CommandLine.h"

#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <optional>
#include <string_view>

#include "jobs/FieldRange.h"
#include "jobs/MpcLine.h"

namespace {

// What an option's value is, and so how it is read and checked.
enum class ValueKind { Flag, Real, Year, Date, StartMonth, Name, FileName, Days, Mpc };

struct OptionDef {
    const char* name;
    ValueKind kind;
    // The field the value goes to. A date fills the year field, the month
    // toggle after it and the day field after that; a start month fills the
    // month toggle and the year field after it.
    std::int16_t fieldId;
};

constexpr OptionDef PLANET_OPTIONS[] = {
    {"--year", ValueKind::Year, 40},
    {"--days", ValueKind::Days, 41},
    {"-o", ValueKind::FileName, 51},
    {"-q", ValueKind::Flag, 0},
};

constexpr OptionDef MINOR_PLANET_OPTIONS[] = {
    {"--mpc", ValueKind::Mpc, 0},
    {"--name", ValueKind::Name, 80},
    {"--epoch", ValueKind::Date, 81},
    {"--mean-anomaly", ValueKind::Real, 84},
    {"--eccentricity", ValueKind::Real, 85},
    {"--semi-major-axis", ValueKind::Real, 86},
    {"--inclination", ValueKind::Real, 87},
    {"--node", ValueKind::Real, 88},
    {"--perihelion-arg", ValueKind::Real, 89},
    {"--H", ValueKind::Real, 90},
    {"--G", ValueKind::Real, 91},
    {"--start", ValueKind::StartMonth, 92},
    {"-o", ValueKind::FileName, 94},
    {"-q", ValueKind::Flag, 0},
};

constexpr OptionDef COMET_OPTIONS[] = {
    {"--mpc", ValueKind::Mpc, 0},
    {"--name", ValueKind::Name, 120},
    {"--perihelion-date", ValueKind::Date, 121},
    {"--eccentricity", ValueKind::Real, 124},
    {"--perihelion-distance", ValueKind::Real, 125},
    {"--inclination", ValueKind::Real, 126},
    {"--node", ValueKind::Real, 127},
    {"--perihelion-arg", ValueKind::Real, 128},
    {"--g", ValueKind::Real, 129},
    {"--k", ValueKind::Real, 130},
    {"--start", ValueKind::StartMonth, 131},
    {"-o", ValueKind::FileName, 133},
    {"-q", ValueKind::Flag, 0},
};

// The planet form's schedule fields follow this order from field 41 on.
constexpr const char* BODY_NAMES[] = {"sun",    "mercury", "venus",   "mars",  "jupiter",
                                      "saturn", "uranus",  "neptune", "pluto", "moon"};

// Positions a month of each DaySchedule, by its value.
constexpr int POSITIONS_A_MONTH[] = {0, 2, 3, 4, 10};

// What the text fields hold: the editor takes printable ASCII only, and no
// more characters than the field is wide.
constexpr std::size_t NAME_WIDTH = 19;
constexpr std::size_t FILE_NAME_WIDTH = 20;

struct Options {
    const char* command;
    const OptionDef* begin;
    const OptionDef* end;
};

std::string quoted(std::string_view text) {
    std::string result(1, '"');
    result.append(text);
    result += '"';
    return result;
}

std::string_view trimBlanks(std::string_view text) {
    std::size_t begin = text.find_first_not_of(' ');
    if (begin == std::string_view::npos) return {};
    return text.substr(begin, text.find_last_not_of(' ') - begin + 1);
}

// A decimal number and nothing else; the point is a point in every locale.
bool readReal(std::string_view text, double& value) {
    text = trimBlanks(text);
    if (!text.empty() && text[0] == '+') text.remove_prefix(1);
    if (text.empty() || !(std::strchr("0123456789-.", text[0]))) return false;
    if (text[0] == '-' && text.size() > 1 && !std::strchr("0123456789.", text[1])) return false;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

bool readWhole(std::string_view text, std::size_t maxDigits, int& value) {
    if (text.empty() || text.size() > maxDigits) return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return true;
}

// The exact double as text, so the field's own conversion reads back the
// very value that was checked.
std::string realText(double value) {
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

bool printableAscii(std::string_view text) {
    for (char c : text) {
        if (c < 32 || c > 126) return false;
    }
    return true;
}

// A file name is kept only when it has a name part: after the drive letter
// and the directories, and before the extension.
bool hasNamePart(std::string_view text) {
    text = trimBlanks(text);
    if (text.size() >= 2 && text[1] == ':' && std::isalpha(static_cast<unsigned char>(text[0]))) {
        text.remove_prefix(2);
    }
    std::size_t slash = text.find_last_of("/\\");
    if (slash != std::string_view::npos) text.remove_prefix(slash + 1);
    if (text == "." || text == "..") return false;
    std::size_t dot = text.find_last_of('.');
    return (dot == std::string_view::npos ? text.size() : dot) > 0;
}

class Parser {
public:
    explicit Parser(CommandLineParse& result) : result_(result) {}

    bool failed() const { return !result_.error.empty(); }

    void fail(const std::string& text) {
        if (result_.error.empty()) result_.error = text;
    }

    void setText(std::int16_t fieldId, std::string text) {
        result_.command.settings.push_back({fieldId, std::move(text), -1});
    }
    void setToggle(std::int16_t fieldId, int value) { result_.command.settings.push_back({fieldId, {}, value}); }

    // A number for a number field, checked against the field's range.
    bool real(const std::string& prefix, std::int16_t fieldId, std::string_view text) {
        const FieldRange* range = fieldRangeOf(fieldId);
        double value = 0;
        if (!readReal(text, value)) {
            fail(prefix + ": not a number; accepted: " + describeFieldRange(*range));
            return false;
        }
        if (!fieldRangeHolds(*range, value)) {
            fail(prefix + ": out of range; accepted: " + describeFieldRange(*range));
            return false;
        }
        setText(fieldId, realText(value));
        return true;
    }

    bool year(const std::string& prefix, std::int16_t fieldId, std::string_view text, const char* accepted) {
        const FieldRange* range = fieldRangeOf(fieldId);
        int value = 0;
        if (!readWhole(text, 4, value) || !fieldRangeHolds(*range, value)) {
            fail(prefix + ": accepted: " + accepted + ", " + describeFieldRange(*range));
            return false;
        }
        setText(fieldId, std::to_string(value));
        return true;
    }

    bool month(const std::string& prefix, std::int16_t fieldId, std::string_view text, const char* accepted) {
        int value = 0;
        if (!readWhole(text, 2, value) || value < 1 || value > 12) {
            fail(prefix + ": the month must be 1 to 12; accepted: " + accepted);
            return false;
        }
        setToggle(fieldId, value);
        return true;
    }

    void date(const std::string& prefix, std::int16_t yearField, std::string_view text) {
        const char* accepted = "YYYY-MM-DD[.ddd]";
        std::size_t first = text.find('-', 1);
        std::size_t second = first == std::string_view::npos ? first : text.find('-', first + 1);
        if (second == std::string_view::npos) {
            fail(prefix + ": accepted: " + accepted);
            return;
        }
        if (!year(prefix, yearField, text.substr(0, first), accepted)) return;
        if (!month(prefix, static_cast<std::int16_t>(yearField + 1), text.substr(first + 1, second - first - 1),
                   accepted)) {
            return;
        }
        std::string_view day = text.substr(second + 1);
        std::int16_t dayField = static_cast<std::int16_t>(yearField + 2);
        double value = 0;
        // The day is written as digits with an optional fraction, no sign.
        if (day.empty() || day[0] < '0' || day[0] > '9' || !readReal(day, value)) {
            fail(prefix + ": the day is not a number; accepted: " + accepted);
            return;
        }
        real(prefix, dayField, day);
    }

    void startMonth(const std::string& prefix, std::int16_t monthField, std::string_view text) {
        const char* accepted = "YYYY-MM";
        std::size_t dash = text.rfind('-');
        if (dash == std::string_view::npos) {
            fail(prefix + ": accepted: " + accepted);
            return;
        }
        // Month first: the year field then comes last, as on the form.
        std::int16_t yearField = static_cast<std::int16_t>(monthField + 1);
        if (!month(prefix, monthField, text.substr(dash + 1), accepted)) return;
        year(prefix, yearField, text.substr(0, dash), accepted);
    }

    void text(const std::string& prefix, std::int16_t fieldId, std::string_view text, std::size_t width,
              bool fileName) {
        if (text.empty() || text.size() > width || !printableAscii(text)) {
            fail(prefix + ": accepted: 1 to " + std::to_string(width) + " printable ASCII characters");
            return;
        }
        if (fileName && !hasNamePart(text)) {
            fail(prefix + ": no file name before the extension; accepted: a name such as plan2000.str");
            return;
        }
        setText(fieldId, std::string(text));
    }

    void days(const std::string& prefix, std::string_view text) {
        std::size_t equals = text.find('=');
        std::string body(text.substr(0, equals));
        for (char& c : body) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        int index = -1;
        for (int i = 0; i < 10; ++i) {
            if (body == BODY_NAMES[i]) index = i;
        }
        if (equals == std::string_view::npos || index < 0) {
            std::string names;
            for (const char* name : BODY_NAMES) names += std::string(names.empty() ? "" : ", ") + name;
            fail(prefix + ": accepted: BODY=N with BODY one of " + names);
            return;
        }
        int positions = -1;
        int schedule = -1;
        if (readWhole(text.substr(equals + 1), 2, positions)) {
            for (int s = 0; s < 5; ++s) {
                if (POSITIONS_A_MONTH[s] == positions) schedule = s;
            }
        }
        if (schedule < 0) {
            fail(prefix + ": accepted N (positions a month): 0, 2, 3, 4 or 10");
            return;
        }
        setToggle(static_cast<std::int16_t>(41 + index), schedule);
    }

    void minorPlanetLine(const std::string& prefix, std::string_view line) {
        MpcParse<MpcMinorPlanet> parsed = parseMinorPlanetLine(line);
        if (!parsed.accepted) {
            fail(prefix + ": " + parsed.refusal);
            return;
        }
        const MpcMinorPlanet& mp = parsed.elements;
        if (!mp.name.empty()) setText(80, mp.name);
        setText(81, std::to_string(mp.epoch.year));
        setToggle(82, mp.epoch.month);
        setText(83, realText(mp.epoch.day));
        setText(84, realText(mp.meanAnomaly));
        setText(85, realText(mp.eccentricity));
        setText(86, realText(mp.semiMajorAxis));
        setText(87, realText(mp.inclination));
        setText(88, realText(mp.node));
        setText(89, realText(mp.perihelionArg));
        if (mp.magnitudeH) setText(90, realText(*mp.magnitudeH));
        if (mp.magnitudeG) setText(91, realText(*mp.magnitudeG));
    }

    void cometLine(const std::string& prefix, std::string_view line) {
        MpcParse<MpcComet> parsed = parseCometLine(line);
        if (!parsed.accepted) {
            fail(prefix + ": " + parsed.refusal);
            return;
        }
        const MpcComet& comet = parsed.elements;
        if (!comet.name.empty()) setText(120, comet.name);
        setText(121, std::to_string(comet.perihelionDate.year));
        setToggle(122, comet.perihelionDate.month);
        setText(123, realText(comet.perihelionDate.day));
        setText(124, realText(comet.eccentricity));
        setText(125, realText(comet.perihelionDistance));
        setText(126, realText(comet.inclination));
        setText(127, realText(comet.node));
        setText(128, realText(comet.perihelionArg));
        if (comet.magnitudeG) setText(129, realText(*comet.magnitudeG));
        if (comet.magnitudeK) setText(130, realText(*comet.magnitudeK));
    }

    void value(const Options& options, const OptionDef& option, std::string_view value) {
        std::string prefix = std::string("velorbis ") + options.command + ": " + option.name + " " + quoted(value);
        switch (option.kind) {
            case ValueKind::Flag: break;
            case ValueKind::Real: real(prefix, option.fieldId, value); break;
            case ValueKind::Year: year(prefix, option.fieldId, value, "a year"); break;
            case ValueKind::Date: date(prefix, option.fieldId, value); break;
            case ValueKind::StartMonth: startMonth(prefix, option.fieldId, value); break;
            case ValueKind::Name: text(prefix, option.fieldId, value, NAME_WIDTH, false); break;
            case ValueKind::FileName: text(prefix, option.fieldId, value, FILE_NAME_WIDTH, true); break;
            case ValueKind::Days: days(prefix, value); break;
            case ValueKind::Mpc:
                prefix = std::string("velorbis ") + options.command + ": " + option.name;
                if (options.begin == MINOR_PLANET_OPTIONS) minorPlanetLine(prefix, value);
                else cometLine(prefix, value);
                break;
        }
    }

    void run(const Options& options, int argc, const char* const* argv, int first) {
        for (int i = first; i < argc && !failed(); ++i) {
            std::string_view arg = argv[i];
            std::string_view name = arg;
            std::optional<std::string_view> inlineValue;
            std::size_t equals = arg.find('=');
            if (arg.size() > 2 && arg.substr(0, 2) == "--" && equals != std::string_view::npos) {
                name = arg.substr(0, equals);
                inlineValue = arg.substr(equals + 1);
            }
            const OptionDef* option = nullptr;
            for (const OptionDef* o = options.begin; o != options.end; ++o) {
                if (name == o->name) option = o;
            }
            if (option == nullptr) {
                std::string accepted;
                for (const OptionDef* o = options.begin; o != options.end; ++o) {
                    accepted += std::string(accepted.empty() ? "" : ", ") + o->name;
                }
                fail(std::string("velorbis ") + options.command + ": " +
                     (arg.substr(0, 1) == "-" ? "unknown option " : "unexpected argument ") + quoted(arg) +
                     "; accepted: " + accepted);
                return;
            }
            if (option->kind == ValueKind::Flag) {
                if (inlineValue) {
                    fail(std::string("velorbis ") + options.command + ": " + option->name + " takes no value");
                    return;
                }
                result_.command.quiet = true;
                continue;
            }
            if (!inlineValue) {
                if (i + 1 >= argc) {
                    fail(std::string("velorbis ") + options.command + ": " + option->name + " needs a value");
                    return;
                }
                inlineValue = argv[++i];
            }
            value(options, *option, *inlineValue);
        }
    }

private:
    CommandLineParse& result_;
};

bool isHelp(std::string_view arg) { return arg == "--help" || arg == "-h"; }

}  // namespace

CommandLineParse parseCommandLine(int argc, const char* const* argv) {
    CommandLineParse result;
    Parser parser(result);
    CommandLine& command = result.command;
    for (int i = 1; i < argc; ++i) {
        if (isHelp(argv[i])) {
            command.kind = CommandKind::Help;
            result.ok = true;
            return result;
        }
    }
    std::string_view first = argc > 1 ? argv[1] : "";
    if (argc <= 1) {
        command.kind = CommandKind::FullScreen;
    } else if (first == "--version") {
        command.kind = argc == 2 ? CommandKind::Version : CommandKind::FullScreen;
        if (argc > 2) parser.fail("velorbis: --version takes nothing after it");
    } else if (first == "--mpc") {
        command.kind = CommandKind::FullScreen;
        if (argc != 3) {
            parser.fail("velorbis: --mpc needs the line as one argument, quoted, and nothing after it");
        } else {
            std::string_view line = argv[2];
            switch (classifyMpcLine(line)) {
                case MpcLineKind::MinorPlanet: parser.minorPlanetLine("velorbis: --mpc", line); break;
                case MpcLineKind::Comet: parser.cometLine("velorbis: --mpc", line); break;
                case MpcLineKind::Unknown: parser.fail("velorbis: --mpc: " + unknownMpcLineRefusal(line)); break;
            }
        }
    } else if (first == "planets") {
        command.kind = CommandKind::Planets;
        parser.run({"planets", std::begin(PLANET_OPTIONS), std::end(PLANET_OPTIONS)}, argc, argv, 2);
    } else if (first == "minor") {
        command.kind = CommandKind::MinorPlanet;
        parser.run({"minor", std::begin(MINOR_PLANET_OPTIONS), std::end(MINOR_PLANET_OPTIONS)}, argc, argv, 2);
    } else if (first == "comet") {
        command.kind = CommandKind::Comet;
        parser.run({"comet", std::begin(COMET_OPTIONS), std::end(COMET_OPTIONS)}, argc, argv, 2);
    } else if (!first.empty() && first[0] == '-') {
        parser.fail("velorbis: unknown option " + quoted(first));
        result.showUsage = true;
    } else {
        parser.fail("velorbis: unknown command " + quoted(first) +
                    "; accepted: planets, minor, comet, --mpc LINE, --help, --version");
    }
    result.ok = !parser.failed();
    if (!result.ok) command.settings.clear();
    return result;
}

const char* commandLineHelp() {
    return "Scripted runs (no screen; the listing goes to standard output):\n"
           "  velorbis planets [--year YEAR] [--days BODY=N]... [-o FILE] [-q]\n"
           "      BODY: sun, mercury, venus, mars, jupiter, saturn, uranus, neptune,\n"
           "      pluto or moon; N positions a month: 0, 2, 3, 4 or 10.\n"
           "  velorbis minor [--mpc LINE | element options] [--start YYYY-MM] [-o FILE] [-q]\n"
           "      --name TEXT --epoch YYYY-MM-DD[.ddd] --mean-anomaly DEG\n"
           "      --eccentricity E --semi-major-axis AU --inclination DEG --node DEG\n"
           "      --perihelion-arg DEG --H MAG --G SLOPE\n"
           "  velorbis comet [--mpc LINE | element options] [--start YYYY-MM] [-o FILE] [-q]\n"
           "      --name TEXT --perihelion-date YYYY-MM-DD[.ddd] --eccentricity E\n"
           "      --perihelion-distance AU --inclination DEG --node DEG\n"
           "      --perihelion-arg DEG --g MAG --k SLOPE\n"
           "  Values are checked as the forms check them; options not given keep the\n"
           "  form defaults. An element option after --mpc overrides the line's value.\n"
           "  -q prints nothing on success. Exit status: 0 done, 1 file or data error,\n"
           "  2 refused command line.\n"
           "\n"
           "  velorbis --mpc LINE   the full-screen program with the minor planet or\n"
           "      comet form filled from a line in the MPC's minor planet export\n"
           "      format (MPCORB) or comet element format (CometEls).\n";
}
