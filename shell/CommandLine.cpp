#include "shell/CommandLine.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <optional>
#include <string_view>

#include "system/EchoedText.h"
#include "jobs/FieldRange.h"
#include "jobs/FileNames.h"
#include "jobs/JobSettings.h"
#include "jobs/MpcLine.h"
#include "jobs/SettingSchema.h"

namespace {

// What an option's value is, and so how it is read and checked.
enum class ValueKind {
    Flag, Real, Year, Date, StartMonth, Name, FileName, Days, Mpc,
    // The catalogue run's own: the file, which bodies, where the rest goes.
    Catalogue, Select, Brighter, Limit, Strict, Split, Table,
};

struct OptionDef {
    const char* name;
    ValueKind kind;
    // The field the value goes to. A date fills a year, a month and a day
    // field; a start month a month and a year field.
    std::int16_t fieldId;
    std::int16_t monthField = NO_FIELD;
    std::int16_t dayField = NO_FIELD;
};

constexpr OptionDef PLANET_OPTIONS[] = {
    {"--year", ValueKind::Year, PLANET_YEAR},
    {"--days", ValueKind::Days, NO_FIELD},
    {"-o", ValueKind::FileName, PLANET_FILE},
    {"-q", ValueKind::Flag, NO_FIELD},
};

constexpr OptionDef MINOR_PLANET_OPTIONS[] = {
    {"--mpc", ValueKind::Mpc, NO_FIELD},
    {"--name", ValueKind::Name, MINOR_NAME},
    {"--epoch", ValueKind::Date, MINOR_EPOCH_YEAR, MINOR_EPOCH_MONTH, MINOR_EPOCH_DAY},
    {"--mean-anomaly", ValueKind::Real, MINOR_MEAN_ANOMALY},
    {"--eccentricity", ValueKind::Real, MINOR_ECCENTRICITY},
    {"--semi-major-axis", ValueKind::Real, MINOR_SEMI_MAJOR_AXIS},
    {"--inclination", ValueKind::Real, MINOR_INCLINATION},
    {"--node", ValueKind::Real, MINOR_NODE},
    {"--perihelion-arg", ValueKind::Real, MINOR_PERIHELION_ARG},
    {"--H", ValueKind::Real, MINOR_H},
    {"--G", ValueKind::Real, MINOR_G},
    {"--start", ValueKind::StartMonth, MINOR_START_YEAR, MINOR_START_MONTH},
    {"-o", ValueKind::FileName, MINOR_FILE},
    {"-q", ValueKind::Flag, NO_FIELD},
};

constexpr OptionDef COMET_OPTIONS[] = {
    {"--mpc", ValueKind::Mpc, NO_FIELD},
    {"--name", ValueKind::Name, COMET_NAME},
    {"--perihelion-date", ValueKind::Date, COMET_PERIHELION_YEAR, COMET_PERIHELION_MONTH, COMET_PERIHELION_DAY},
    {"--eccentricity", ValueKind::Real, COMET_ECCENTRICITY},
    {"--perihelion-distance", ValueKind::Real, COMET_PERIHELION_DISTANCE},
    {"--inclination", ValueKind::Real, COMET_INCLINATION},
    {"--node", ValueKind::Real, COMET_NODE},
    {"--perihelion-arg", ValueKind::Real, COMET_PERIHELION_ARG},
    {"--g", ValueKind::Real, COMET_G},
    {"--k", ValueKind::Real, COMET_K},
    {"--start", ValueKind::StartMonth, COMET_START_YEAR, COMET_START_MONTH},
    {"-o", ValueKind::FileName, COMET_FILE},
    {"-q", ValueKind::Flag, NO_FIELD},
};

// The catalogue run's, which minor and comet both take after their own.
constexpr OptionDef CATALOGUE_OPTIONS[] = {
    {"--catalogue", ValueKind::Catalogue, NO_FIELD},
    {"--select", ValueKind::Select, NO_FIELD},
    {"--brighter", ValueKind::Brighter, NO_FIELD},
    {"--limit", ValueKind::Limit, NO_FIELD},
    {"--strict", ValueKind::Strict, NO_FIELD},
    {"--split", ValueKind::Split, NO_FIELD},
    {"--table", ValueKind::Table, NO_FIELD},
};

// In the order of the schedule slots.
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
    // Options the command takes besides its own (none for planets).
    const OptionDef* moreBegin = nullptr;
    const OptionDef* moreEnd = nullptr;

    template <typename F>
    void forEach(F f) const {
        for (const OptionDef* o = begin; o != end; ++o) f(*o);
        for (const OptionDef* o = moreBegin; o != moreEnd; ++o) f(*o);
    }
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

    JobSettings& jobs() { return result_.command.jobs; }
    void given(std::int16_t fieldId, double value = 0) { result_.command.given.push_back({fieldId, value}); }

    // A number for a number field, checked and stored by its setting.
    bool real(const std::string& prefix, std::int16_t fieldId, std::string_view text) {
        const FieldRange& range = settingOf(fieldId)->range;
        double value = 0;
        if (!readReal(text, value)) {
            fail(prefix + ": not a number; accepted: " + describeFieldRange(range));
            return false;
        }
        if (!setRealSetting(jobs(), fieldId, value)) {
            fail(prefix + ": out of range; accepted: " + describeFieldRange(range));
            return false;
        }
        given(fieldId, value);
        return true;
    }

    bool year(const std::string& prefix, std::int16_t fieldId, std::string_view text, const char* accepted) {
        int value = 0;
        if (!readWhole(text, 4, value) || !setYearSetting(jobs(), fieldId, value)) {
            fail(prefix + ": accepted: " + accepted + ", " + describeFieldRange(settingOf(fieldId)->range));
            return false;
        }
        given(fieldId);
        return true;
    }

    bool month(const std::string& prefix, std::int16_t fieldId, std::string_view text, const char* accepted) {
        int value = 0;
        if (!readWhole(text, 2, value) || !setToggleSetting(jobs(), fieldId, value)) {
            fail(prefix + ": the month must be 1 to 12; accepted: " + accepted);
            return false;
        }
        given(fieldId);
        return true;
    }

    void date(const std::string& prefix, const OptionDef& option, std::string_view text) {
        const char* accepted = "YYYY-MM-DD[.ddd]";
        std::size_t first = text.find('-', 1);
        std::size_t second = first == std::string_view::npos ? first : text.find('-', first + 1);
        if (second == std::string_view::npos) {
            fail(prefix + ": accepted: " + accepted);
            return;
        }
        if (!year(prefix, option.fieldId, text.substr(0, first), accepted)) return;
        if (!month(prefix, option.monthField, text.substr(first + 1, second - first - 1), accepted)) return;
        std::string_view day = text.substr(second + 1);
        double value = 0;
        // The day is written as digits with an optional fraction, no sign.
        if (day.empty() || day[0] < '0' || day[0] > '9' || !readReal(day, value)) {
            fail(prefix + ": the day is not a number; accepted: " + accepted);
            return;
        }
        real(prefix, option.dayField, day);
    }

    void startMonth(const std::string& prefix, const OptionDef& option, std::string_view text) {
        const char* accepted = "YYYY-MM";
        std::size_t dash = text.rfind('-');
        if (dash == std::string_view::npos) {
            fail(prefix + ": accepted: " + accepted);
            return;
        }
        // Month first: its refusal is the one told when both are wrong.
        if (!month(prefix, option.monthField, text.substr(dash + 1), accepted)) return;
        year(prefix, option.fieldId, text.substr(0, dash), accepted);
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
        if (fileName) {
            // A new year renames a file still named after the old one, as on
            // the form; a file named with -o is the user's choice, so it is
            // put in after the year, wherever it stood on the line.
            fileNames_.push_back({fieldId, std::string(text)});
            return;
        }
        setNameSetting(jobs(), fieldId, std::string(text).c_str());
        given(fieldId);
    }

    void putFileNames() {
        for (const auto& [fieldId, text] : fileNames_) {
            setFileNameSetting(jobs(), fieldId, text.c_str());
            given(fieldId);
        }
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
        setToggleSetting(jobs(), scheduleField(index), schedule);
        given(scheduleField(index));
    }

    void mpcLine(const std::string& prefix, std::string_view line, MpcFill (*fill)(std::string_view, JobSettings&)) {
        const MpcFill filled = fill(line, jobs());
        if (!filled.accepted) {
            fail(prefix + ": " + filled.refusal);
            return;
        }
        result_.command.given.insert(result_.command.given.end(), filled.given.begin(), filled.given.end());
    }

    void value(const Options& options, const OptionDef& option, std::string_view value) {
        std::string prefix = std::string("velorbis ") + options.command + ": " + option.name + " " + quoted(value);
        switch (option.kind) {
            case ValueKind::Flag: break;
            case ValueKind::Real: real(prefix, option.fieldId, value); break;
            case ValueKind::Year: year(prefix, option.fieldId, value, "a year"); break;
            case ValueKind::Date: date(prefix, option, value); break;
            case ValueKind::StartMonth: startMonth(prefix, option, value); break;
            case ValueKind::Name: text(prefix, option.fieldId, value, NAME_WIDTH, false); break;
            case ValueKind::FileName: text(prefix, option.fieldId, value, FILE_NAME_WIDTH, true); break;
            case ValueKind::Days: days(prefix, value); break;
            case ValueKind::Mpc:
                prefix = std::string("velorbis ") + options.command + ": " + option.name;
                mpcLine(prefix, value, options.begin == MINOR_PLANET_OPTIONS ? fillFromMinorPlanetLine : fillFromCometLine);
                break;
            case ValueKind::Catalogue:
            case ValueKind::Select:
            case ValueKind::Brighter:
            case ValueKind::Limit:
            case ValueKind::Strict:
            case ValueKind::Split:
            case ValueKind::Table: catalogueValue(prefix, option, value); break;
        }
        if (option.kind == ValueKind::Real || option.kind == ValueKind::Date || option.kind == ValueKind::Name ||
            option.kind == ValueKind::Mpc) {
            if (firstElementOption_.empty()) firstElementOption_ = option.name;
        }
    }

    // A catalogue option's value, into the request; the request is checked
    // whole once the line is read.
    void catalogueValue(const std::string& prefix, const OptionDef& option, std::string_view value) {
        const ValueKind kind = option.kind;
        if (firstCatalogueOption_.empty() && kind != ValueKind::Catalogue) firstCatalogueOption_ = option.name;
        CatalogueRequest& request = catalogue_;
        switch (kind) {
            case ValueKind::Catalogue:
            case ValueKind::Split:
            case ValueKind::Table:
                if (value.empty()) {
                    fail(prefix + ": accepted: the name of a " + (kind == ValueKind::Split ? "folder" : "file"));
                    return;
                }
                (kind == ValueKind::Catalogue ? request.path
                 : kind == ValueKind::Split   ? request.splitFolder
                                              : request.tablePath) = std::string(value);
                if (kind == ValueKind::Catalogue) catalogueGiven_ = true;
                break;
            case ValueKind::Select: {
                CatalogueSelectionParse parse = parseCatalogueSelection(value);
                if (!parse.accepted) {
                    fail(prefix + ": " + parse.refusal);
                    return;
                }
                request.select.insert(request.select.end(), parse.ids.begin(), parse.ids.end());
                break;
            }
            case ValueKind::Brighter: {
                double magnitude = 0;
                if (!readReal(value, magnitude) || !std::isfinite(magnitude) || magnitude < -30 || magnitude > 40) {
                    fail(prefix + ": accepted: a magnitude from -30 to 40, such as 12 or 9.5");
                    return;
                }
                request.brighter = magnitude;
                break;
            }
            case ValueKind::Limit: {
                CatalogueLimitParse parse = parseCatalogueLimit(value);
                if (!parse.accepted) {
                    fail(prefix + ": " + parse.refusal);
                    return;
                }
                request.limit = parse.limit;
                break;
            }
            case ValueKind::Strict: request.strict = true; break;
            default: break;
        }
    }

    // The catalogue options against each other and the element options.
    void checkCatalogue(const char* command) {
        const std::string prefix = std::string("velorbis ") + command + ": ";
        if (!catalogueGiven_) {
            if (!firstCatalogueOption_.empty())
                fail(prefix + firstCatalogueOption_ + " needs --catalogue FILE");
            return;
        }
        if (!firstElementOption_.empty()) {
            fail(prefix + firstElementOption_ +
                 " cannot be given with --catalogue: each body's elements come from its line in the file");
            return;
        }
        if (!catalogue_.splitFolder.empty() && outputNamed_) {
            fail(prefix + "-o and --split exclude each other: --split writes one file for each body in its folder");
            return;
        }
        result_.command.catalogue = catalogue_;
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
            options.forEach([&](const OptionDef& o) {
                if (name == o.name) option = &o;
            });
            if (option == nullptr) {
                std::string accepted;
                options.forEach(
                    [&](const OptionDef& o) { accepted += std::string(accepted.empty() ? "" : ", ") + o.name; });
                fail(std::string("velorbis ") + options.command + ": " +
                     (arg.substr(0, 1) == "-" ? "unknown option " : "unexpected argument ") + quoted(arg) +
                     "; accepted: " + accepted);
                return;
            }
            if (option->kind == ValueKind::Flag || option->kind == ValueKind::Strict) {
                if (inlineValue) {
                    fail(std::string("velorbis ") + options.command + ": " + option->name + " takes no value");
                    return;
                }
                if (option->kind == ValueKind::Strict) catalogueValue({}, *option, {});
                else result_.command.quiet = true;
                continue;
            }
            if (option->kind == ValueKind::FileName) outputNamed_ = true;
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
    std::vector<std::pair<std::int16_t, std::string>> fileNames_;
    CatalogueRequest catalogue_;
    bool catalogueGiven_ = false;
    bool outputNamed_ = false;
    std::string firstCatalogueOption_;  // the first option that needs --catalogue
    std::string firstElementOption_;    // the first option that gives an element
};

bool isHelp(std::string_view arg) { return arg == "--help" || arg == "-h"; }
bool isVersion(std::string_view arg) { return arg == "--version" || arg == "-V"; }

}  // namespace

CommandLineParse parseCommandLine(int argc, const char* const* argv, const JobSettings& defaults) {
    CommandLineParse result;
    result.command.jobs = defaults;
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
                case MpcLineKind::MinorPlanet: parser.mpcLine("velorbis: --mpc", line, fillFromMinorPlanetLine); break;
                case MpcLineKind::Comet: parser.mpcLine("velorbis: --mpc", line, fillFromCometLine); break;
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
        } else if (first == "minor") {
            command.kind = CommandKind::MinorPlanet;
            parser.run({"minor", std::begin(MINOR_PLANET_OPTIONS), std::end(MINOR_PLANET_OPTIONS),
                        std::begin(CATALOGUE_OPTIONS), std::end(CATALOGUE_OPTIONS)},
                       argc, argv, 2);
            if (!parser.failed()) parser.checkCatalogue("minor");
        } else {
            command.kind = CommandKind::Comet;
            parser.run({"comet", std::begin(COMET_OPTIONS), std::end(COMET_OPTIONS), std::begin(CATALOGUE_OPTIONS),
                        std::end(CATALOGUE_OPTIONS)},
                       argc, argv, 2);
            if (!parser.failed()) parser.checkCatalogue("comet");
        }
    } else {
        unknownArgument(first);
    }
    if (!parser.failed()) parser.putFileNames();
    result.ok = !parser.failed();
    if (!result.ok) {
        command.jobs = defaults;
        command.given.clear();
        command.catalogue.reset();
    }
    return result;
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
                 "VELORBIS_THREADS=N runs on N threads, VELORBIS_VECTOR_PATH=baseline, avx2\n"
                 "or avx512 on that instruction set; the files are the same bytes for any.\n"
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
                 "  velorbis minor | comet --catalogue FILE [selection] [--start YYYY-MM]\n"
                 "                  [-o FILE | --split DIR] [--table FILE.csv] [--strict] [-q]\n"
                 "      every chosen body of an element file (the MPC's MPCORB.DAT or\n"
                 "      CometEls.txt, gzip-compressed or plain) with the positions of its\n"
                 "      own --mpc run, one body after another in one file (546 at most)\n"
                 "      --select ID[,ID]...  numbers 433 or (433), designations 2024 AB1,\n"
                 "                   K24A01B, C/2023 A3, 12P, or names (Vesta)\n"
                 "      --brighter MAG  only bodies this bright on one of the dates,\n"
                 "                   brightest first\n"
                 "      --limit N    at most N bodies (the brightest with --brighter)\n"
                 "      --split DIR  one file for each body in the folder DIR\n"
                 "      --table FILE.csv  a row per body: epoch and age of the elements,\n"
                 "                   brightest and faintest magnitude, elongation, warning\n"
                 "      --strict     refuse the file if one of its lines cannot be read\n"
                 "  Every value is checked and rounded as the form field does it; what is\n"
                 "  not given keeps the form's default. An element option after --mpc\n"
                 "  overrides the line's value. --start is the first of the six months\n"
                 "  (default: this month); -o the file (default: the form's); -q prints\n"
                 "  nothing on success.\n"
                 "  Exit status: 0 done; 1 the file could not be written or the data files\n"
                 "  are missing or damaged; 2 a refused command line (nothing was written).\n",
                 installedDataDir);
}
