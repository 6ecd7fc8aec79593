#include "shell/CommandLine.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <optional>
#include <string_view>

#include "console/EchoedText.h"
#include "console/KeyCodes.h"
#include "jobs/FieldActions.h"
#include "jobs/FieldRange.h"
#include "jobs/FileNames.h"
#include "jobs/JobSettings.h"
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
constexpr const char* BODY_NAMES[SCHEDULE_SLOTS] = {"sun",    "mercury", "venus",   "mars",  "jupiter",
                                                    "saturn", "uranus",  "neptune", "pluto", "moon"};

// Positions a month of each DaySchedule, by its value.
constexpr int POSITIONS_A_MONTH[SCHEDULE_KINDS] = {0, 2, 3, 4, 10};

// What the text fields hold: the editor takes printable ASCII only, and no
// more characters than the field is wide, which is what the setting stores.
constexpr std::size_t NAME_WIDTH = BODY_NAME_CAPACITY - 1;
constexpr std::size_t FILE_NAME_WIDTH = FILE_NAME_CAPACITY - 1;

struct Options {
    const char* command;
    const OptionDef* begin;
    const OptionDef* end;
};

// A value from the command line as a message shows it: quoted, escaped and
// cut to a length a terminal line can hold.
std::string quoted(std::string_view text) { return '"' + echoedText(text) + '"'; }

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

// The name the file name field would keep for the text, empty when the field
// keeps its old name instead (no name part, or a result that does not fit).
std::string normalisedFileName(std::string_view text) {
    char name[FILE_NAME_CAPACITY] = "";
    std::string typed(text);
    normaliseFileName(name, typed.c_str());
    return name;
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
        if (!fieldAccepts(fieldId, value)) {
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
        if (fileName && normalisedFileName(text).empty()) {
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
        for (int i = 0; i < SCHEDULE_SLOTS; ++i) {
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
            for (int s = 0; s < SCHEDULE_KINDS; ++s) {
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
bool isVersion(std::string_view arg) { return arg == "--version" || arg == "-V"; }

}  // namespace

CommandLineParse parseCommandLine(int argc, const char* const* argv) {
    CommandLineParse result;
    Parser parser(result);
    CommandLine& command = result.command;
    std::string_view first = argc > 1 ? argv[1] : "";
    auto unknownArgument = [&](std::string_view arg) {
        parser.fail("velorbis: unknown argument '" + echoedText(arg) + "'");
        result.showUsage = true;
    };
    if (argc <= 1) {
        command.kind = CommandKind::FullScreen;
    } else if (isHelp(first) || isVersion(first)) {
        // --help wins over --version, whichever comes first; anything else
        // beside them is refused.
        command.kind = CommandKind::Version;
        for (int i = 1; i < argc && !parser.failed(); ++i) {
            if (isHelp(argv[i])) command.kind = CommandKind::Help;
            else if (!isVersion(argv[i])) unknownArgument(argv[i]);
        }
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
    } else if (first == "planets" || first == "minor" || first == "comet") {
        for (int i = 2; i < argc; ++i) {
            if (isHelp(argv[i])) {
                command.kind = CommandKind::Help;
                result.ok = true;
                return result;
            }
        }
        if (first == "planets") {
            command.kind = CommandKind::Planets;
            parser.run({"planets", std::begin(PLANET_OPTIONS), std::end(PLANET_OPTIONS)}, argc, argv, 2);
            // A new year renames a file still named after the old one, as on
            // the form; a file named with -o is the user's choice, so it is put
            // in after the year, wherever it stood on the line.
            std::stable_partition(command.settings.begin(), command.settings.end(),
                                  [](const FieldSetting& s) { return s.fieldId != 51; });
        } else if (first == "minor") {
            command.kind = CommandKind::MinorPlanet;
            parser.run({"minor", std::begin(MINOR_PLANET_OPTIONS), std::end(MINOR_PLANET_OPTIONS)}, argc, argv, 2);
        } else {
            command.kind = CommandKind::Comet;
            parser.run({"comet", std::begin(COMET_OPTIONS), std::end(COMET_OPTIONS)}, argc, argv, 2);
        }
    } else {
        unknownArgument(first);
    }
    result.ok = !parser.failed();
    if (!result.ok) command.settings.clear();
    return result;
}

namespace {

// The value a toggle field shows now, in the terms of FieldSetting.
int toggleValueOf(int fieldId) {
    if (fieldId >= 41 && fieldId <= 50) return static_cast<int>(planetJob.schedules[fieldId - 41]);
    switch (fieldId) {
        case 82: return minorPlanetJob.epoch.month;
        case 122: return cometJob.perihelionDate.month;
        case 92:
        case 131: return minorBodyShared.startMonth;
        default: return -1;
    }
}

}  // namespace

void applyFieldSettings(const std::vector<FieldSetting>& settings) {
    for (const FieldSetting& setting : settings) {
        if (setting.toggleValue < 0) {
            fieldAction(setting.fieldId, setting.text.c_str(), DOS_KEY_ENTER);
            continue;
        }
        // Twelve steps go round every toggle once.
        for (int step = 0; step < 12 && toggleValueOf(setting.fieldId) != setting.toggleValue; ++step) {
            fieldAction(setting.fieldId, nullptr, DOS_KEY_SPACE);
        }
    }
}

void printUsage(std::FILE* stream, const char* installedDataDir) {
    std::fprintf(stream,
                 "Usage: velorbis [--help | --version | --mpc LINE]\n"
                 "       velorbis planets | minor | comet [options]\n"
                 "\n"
                 "VELORBIS computes astrometric J2000.0 positions of the Sun, the Moon, the\n"
                 "planets, a minor planet or a comet and saves them in \".STR\" position files\n"
                 "for the star-chart program CELGRAPH. It runs full-screen in a terminal of\n"
                 "at least 80 x 25 characters.\n"
                 "\n"
                 "Keys:\n"
                 "  Tab, Enter        next field (Enter also chooses an item or a button)\n"
                 "  Shift-Tab         previous field\n"
                 "  Arrow keys        field to the left, right, above or below\n"
                 "  Space             step a toggle (schedules, months)\n"
                 "  Left, Right, Home, End, Delete, Backspace\n"
                 "                    edit a text or number field; typing a number\n"
                 "                    first replaces the old one\n"
                 "  Esc               restore the field being edited; at the title screen,\n"
                 "                    quit; during a calculation, abort it\n"
                 "  \"Previous Menu\", \"Quit program\"   leave a form, leave the program\n"
                 "\n"
                 "Data files: the planetary theory PLANETS.NDX and PLANETS.DAT, looked for\n"
                 "in the working directory, then in the folder named by the environment\n"
                 "variable VELORBIS_DATA, then in %s.\n"
                 "Position files are written relative to the working directory.\n"
                 "\n"
                 "Options:\n"
                 "  -h, --help        show this text and exit\n"
                 "  -V, --version     show the version and exit\n"
                 "  --mpc LINE        fill the minor planet or comet form from a line in\n"
                 "                    the MPC's minor planet export format (MPCORB) or\n"
                 "                    comet element format (CometEls), then start as usual\n"
                 "\n"
                 "Scripted runs, without the screen: the listing goes to standard output,\n"
                 "then one line naming the file and the number of positions.\n"
                 "  velorbis planets [--year YEAR] [--days BODY=N]... [-o FILE] [-q]\n"
                 "      BODY: sun, mercury, venus, mars, jupiter, saturn, uranus, neptune,\n"
                 "      pluto or moon; N positions a month: 0, 2, 3, 4 or 10\n"
                 "  velorbis minor [--mpc LINE | element options] [--start YYYY-MM] [-o FILE] [-q]\n"
                 "      --name TEXT  --epoch YYYY-MM-DD[.ddd]  --mean-anomaly DEG\n"
                 "      --eccentricity E  --semi-major-axis AU  --inclination DEG\n"
                 "      --node DEG  --perihelion-arg DEG  --H MAG  --G SLOPE\n"
                 "  velorbis comet [--mpc LINE | element options] [--start YYYY-MM] [-o FILE] [-q]\n"
                 "      --name TEXT  --perihelion-date YYYY-MM-DD[.ddd]  --eccentricity E\n"
                 "      --perihelion-distance AU  --inclination DEG  --node DEG\n"
                 "      --perihelion-arg DEG  --g MAG  --k SLOPE\n"
                 "  Every value is checked and rounded as the form field does it; what is\n"
                 "  not given keeps the form's default. An element option after --mpc\n"
                 "  overrides the line's value. --start is the first of the six months\n"
                 "  (default: this month); -o the file (default: the form's); -q prints\n"
                 "  nothing on success.\n"
                 "  Exit status: 0 done; 1 the file could not be written or the data files\n"
                 "  are missing; 2 a refused command line (nothing was written).\n",
                 installedDataDir);
}
