#include "shell/CommandLine.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <optional>
#include <string_view>

#include "system/EchoedText.h"
#include "jobs/CatalogueIdentity.h"
#include "jobs/DataFolders.h"
#include "jobs/FieldRange.h"
#include "jobs/JobSettings.h"
#include "jobs/MpcLine.h"
#include "jobs/SettingSchema.h"
#include "shell/CommandNames.h"

namespace {

// What an option's value is, and so how it is read and checked.
enum class ValueKind {
    Flag, Real, Year, Date, StartMonth, Name, FileName, Days, Mpc,
    // The catalogue run's own: the file, which bodies, where the rest goes.
    Catalogue, Select, Brighter, Limit, Strict, Split, Table, MinElongation,
    // The observer's: when, from where, in which zone and air, as what.
    Start, End, Step, Scale, SiteText, Zone, Pressure, Temperature, Csv, Json, EventDate, EventMpc,
    SiteAdd, SiteRemove,
    // tonight's own: the option is the OptionDef's fieldId, a TonightOption.
    Tonight, TonightPlanets,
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
    {"--start", ValueKind::Start, NO_FIELD},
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
    {"--start", ValueKind::Start, MINOR_START_YEAR, MINOR_START_MONTH},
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
    {"--start", ValueKind::Start, COMET_START_YEAR, COMET_START_MONTH},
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
    {"--min-elongation", ValueKind::MinElongation, NO_FIELD},
};

// The dates, scale and site of a run, which every run takes after its own.
constexpr OptionDef RUN_TIME_OPTIONS[] = {
    {"--end", ValueKind::End, NO_FIELD},
    {"--step", ValueKind::Step, NO_FIELD},
    {"--time-scale", ValueKind::Scale, NO_FIELD},
    {"--site", ValueKind::SiteText, NO_FIELD},
    {"--tz", ValueKind::Zone, NO_FIELD},
};

// The observer's table adds to those the air and the output's form.
constexpr OptionDef AIR_AND_FORM_OPTIONS[] = {
    {"--pressure", ValueKind::Pressure, NO_FIELD},
    {"--temperature", ValueKind::Temperature, NO_FIELD},
    {"--csv", ValueKind::Csv, NO_FIELD},
    {"--json", ValueKind::Json, NO_FIELD},
};

constexpr OptionDef EPHEMERIS_PLANET_OPTIONS[] = {
    {"--start", ValueKind::Start, NO_FIELD},
};

// The bodies of an element file, by --select, for the observer's commands.
constexpr OptionDef OBSERVER_CATALOGUE_OPTIONS[] = {
    {"--catalogue", ValueKind::Catalogue, NO_FIELD},
    {"--select", ValueKind::Select, NO_FIELD},
};

constexpr OptionDef EVENTS_OPTIONS[] = {
    {"--date", ValueKind::EventDate, NO_FIELD},
    {"--mpc", ValueKind::EventMpc, NO_FIELD},
    {"--catalogue", ValueKind::Catalogue, NO_FIELD},
    {"--select", ValueKind::Select, NO_FIELD},
    {"--site", ValueKind::SiteText, NO_FIELD},
    {"--tz", ValueKind::Zone, NO_FIELD},
    {"--pressure", ValueKind::Pressure, NO_FIELD},
    {"--temperature", ValueKind::Temperature, NO_FIELD},
    {"--csv", ValueKind::Csv, NO_FIELD},
    {"--json", ValueKind::Json, NO_FIELD},
};

constexpr std::int16_t tonightOption(TonightOption option) { return static_cast<std::int16_t>(option); }

constexpr OptionDef TONIGHT_OPTIONS[] = {
    {"--site", ValueKind::SiteText, NO_FIELD},
    {"--date", ValueKind::EventDate, NO_FIELD},
    {"--catalogue", ValueKind::Tonight, tonightOption(TonightOption::Catalogue)},
    {"--planets", ValueKind::TonightPlanets, NO_FIELD},
    {"--brighter", ValueKind::Brighter, NO_FIELD},
    {"--min-altitude", ValueKind::Tonight, tonightOption(TonightOption::MinAltitude)},
    {"--min-elongation", ValueKind::MinElongation, NO_FIELD},
    {"--moon-distance", ValueKind::Tonight, tonightOption(TonightOption::MoonDistance)},
    {"--limit", ValueKind::Limit, NO_FIELD},
    {"--sort", ValueKind::Tonight, tonightOption(TonightOption::Sort)},
    {"--csv", ValueKind::Csv, NO_FIELD},
    {"--json", ValueKind::Json, NO_FIELD},
    {"--charts", ValueKind::Tonight, tonightOption(TonightOption::Charts)},
    {"--plot", ValueKind::Tonight, tonightOption(TonightOption::Plot)},
    {"--tz", ValueKind::Zone, NO_FIELD},
    {"--pressure", ValueKind::Pressure, NO_FIELD},
    {"--temperature", ValueKind::Temperature, NO_FIELD},
    {"--strict", ValueKind::Strict, NO_FIELD},
    {"-q", ValueKind::Flag, NO_FIELD},
};

constexpr OptionDef SITES_OPTIONS[] = {
    {"--add", ValueKind::SiteAdd, NO_FIELD},
    {"--remove", ValueKind::SiteRemove, NO_FIELD},
};

// In the order of the schedule slots.
constexpr const char* BODY_NAMES[SCHEDULE_SLOTS] = {"sun",    "mercury", "venus",   "mars",  "jupiter",
                                                    "saturn", "uranus",  "neptune", "pluto", "moon"};

// Positions a month of each DaySchedule, by its value.
constexpr int POSITIONS_A_MONTH[SCHEDULE_KINDS] = {0, 2, 3, 4, 10};

// What a name's label keeps: the field's width.
constexpr std::size_t NAME_WIDTH = BODY_NAME_CAPACITY - 1;

struct OptionRange {
    const OptionDef* begin;
    const OptionDef* end;
};

template <std::size_t N>
constexpr OptionRange range(const OptionDef (&options)[N]) {
    return {options, options + N};
}

struct Options {
    const char* command;
    std::vector<OptionRange> ranges;
    // The format --mpc reads for this command (minor and comet, and their tables).
    MpcLineKind mpcKind = MpcLineKind::Unknown;
    // Words without a dash name bodies (the observer's table of planets, the events).
    bool bodies = false;

    template <typename F>
    void forEach(F f) const {
        for (const OptionRange& r : ranges)
            for (const OptionDef* o = r.begin; o != r.end; ++o) f(*o);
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

    // The body's name: the job keeps what its label holds (19 characters),
    // the listings and tables the whole name.
    void name(const std::string& prefix, std::int16_t fieldId, std::string_view text) {
        if (text.empty() || !printableAscii(text)) {
            fail(prefix + ": accepted: a name of printable ASCII characters (a position file's labels keep its first " +
                 std::to_string(NAME_WIDTH) + ")");
            return;
        }
        setNameSetting(jobs(), fieldId, std::string(text).c_str());
        given(fieldId);
        result_.command.wholeName = std::string(text);
    }

    // The output file of a scripted run: any path, taken as given (the
    // form's field alone shortens names to its 20 characters). What may not
    // be written there, a folder, a device, a theory file, is refused when
    // the run opens it.
    void outputPath(const std::string& prefix, std::string_view text) {
        const bool control = std::any_of(text.begin(), text.end(), [](char c) {
            return static_cast<unsigned char>(c) < 32 || c == 127;
        });
        if (text.empty() || control) {
            fail(prefix + ": accepted: a file name or path without control characters, such as plan2000.str");
            return;
        }
        result_.command.outputPath = std::string(text);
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
        if (schedule != 0) daysGiven_ = true;
    }

    void mpcLine(const std::string& prefix, std::string_view line, MpcFill (*fill)(std::string_view, JobSettings&)) {
        const MpcFill filled = fill(line, jobs());
        if (!filled.accepted) {
            fail(prefix + ": " + filled.refusal);
            return;
        }
        result_.command.given.insert(result_.command.given.end(), filled.given.begin(), filled.given.end());
        const CatalogueIdentity identity = identifyCatalogueLine(
            line, fill == fillFromMinorPlanetLine ? MpcLineKind::MinorPlanet : MpcLineKind::Comet);
        result_.command.wholeName = !identity.readable.empty() ? identity.readable : identity.designation;
    }

    void value(const Options& options, const OptionDef& option, std::string_view value) {
        std::string prefix = std::string("velorbis ") + options.command + ": " + option.name + " " + quoted(value);
        switch (option.kind) {
            case ValueKind::Flag: break;
            case ValueKind::Real: real(prefix, option.fieldId, value); break;
            case ValueKind::Year: year(prefix, option.fieldId, value, "a year"); break;
            case ValueKind::Date: date(prefix, option, value); break;
            case ValueKind::StartMonth: startMonth(prefix, option, value); break;
            case ValueKind::Start:
                // A whole month is the job's own start, as the form has it.
                if (option.fieldId != NO_FIELD && monthStartAllowed && std::count(value.begin() + (value.empty() ? 0 : 1), value.end(), '-') < 2)
                    startMonth(prefix, option, value);
                else
                    observerValue(prefix, option, value);
                break;
            case ValueKind::End:
            case ValueKind::Step:
            case ValueKind::Scale:
            case ValueKind::SiteText:
            case ValueKind::Zone:
            case ValueKind::Pressure:
            case ValueKind::Temperature:
            case ValueKind::EventDate:
            case ValueKind::EventMpc:
            case ValueKind::SiteRemove:
            case ValueKind::Csv:
            case ValueKind::Json:
            case ValueKind::SiteAdd: observerValue(prefix, option, value); break;
            case ValueKind::Name: name(prefix, option.fieldId, value); break;
            case ValueKind::FileName: outputPath(prefix, value); break;
            case ValueKind::Days: days(prefix, value); break;
            case ValueKind::Mpc:
                prefix = std::string("velorbis ") + options.command + ": " + option.name;
                mpcLine(prefix, value,
                        options.mpcKind == MpcLineKind::MinorPlanet ? fillFromMinorPlanetLine : fillFromCometLine);
                break;
            case ValueKind::Catalogue:
            case ValueKind::Select:
            case ValueKind::Brighter:
            case ValueKind::Limit:
            case ValueKind::Strict:
            case ValueKind::Split:
            case ValueKind::MinElongation:
            case ValueKind::Table: catalogueValue(prefix, option, value); break;
            case ValueKind::Tonight: {
                const std::string why =
                    readTonightOption(static_cast<TonightOption>(option.fieldId), value, result_.command.tonight);
                if (!why.empty()) fail(prefix + ": " + why);
                break;
            }
            case ValueKind::TonightPlanets: break;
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
            case ValueKind::MinElongation: {
                double degrees = 0;
                if (!readReal(value, degrees) || !(degrees >= 0 && degrees <= 180)) {
                    fail(prefix + ": accepted: an angle from 0 to 180 degrees");
                    return;
                }
                request.minElongation = degrees;
                break;
            }
            default: break;
        }
    }

    ObserverRequest& observer() { return result_.command.observer; }

    // An observer's option's value, read and checked alone; the options are
    // checked against each other once the line is read (checkObserver).
    void observerValue(const std::string& prefix, const OptionDef& option, std::string_view value) {
        ObserverRequest& request = observer();
        given_.push_back(option.name);
        switch (option.kind) {
            case ValueKind::Start:
            case ValueKind::End:
            case ValueKind::EventDate: {
                const std::optional<DateText> date = readDateText(value, false);
                const bool timeAllowed = option.kind != ValueKind::EventDate;
                if (!date || (date->hasTime && !timeAllowed)) {
                    fail(prefix + ": accepted: " + (timeAllowed ? DATE_ACCEPTED : "YYYY-MM-DD") +
                         " (a day of years 1 to 9999, hours and minutes of 00:00 to 23:59)");
                    return;
                }
                (option.kind == ValueKind::Start ? request.start
                 : option.kind == ValueKind::End ? request.end
                                                 : request.date) = date;
                break;
            }
            case ValueKind::Step: {
                const std::optional<double> step = readStep(value);
                if (!step) {
                    fail(prefix + ": accepted: " + STEP_ACCEPTED);
                    return;
                }
                request.step = step;
                break;
            }
            case ValueKind::Scale: {
                const std::optional<TimeScale> scale = readTimeScale(value);
                if (!scale) {
                    fail(prefix + ": accepted: TT (dynamical time, the positions' own) or UT (the clock's)");
                    return;
                }
                request.scale = scale;
                break;
            }
            case ValueKind::SiteText: {
                const SiteRead site = readSiteCoordinates(value);
                if (!site.ok && !site.notCoordinates) {
                    fail(prefix + ": " + site.why + "; accepted: " + SITE_ACCEPTED);
                    return;
                }
                if (site.notCoordinates && !validSiteName(value)) {
                    fail(prefix + ": accepted: " + SITE_ACCEPTED);
                    return;
                }
                request.site = std::string(value);
                break;
            }
            case ValueKind::Zone:
                if (value.empty()) {
                    fail(prefix + ": accepted: a zone of the time zone database, such as Europe/Berlin, or UT");
                    return;
                }
                request.zone = std::string(value);
                break;
            case ValueKind::Pressure:
            case ValueKind::Temperature: {
                const bool pressure = option.kind == ValueKind::Pressure;
                double number = 0;
                if (!readReal(value, number) || !(pressure ? number >= 0 && number <= 1200 : number >= -80 && number <= 60)) {
                    fail(prefix + (pressure ? ": accepted: a pressure from 0 (no refraction) to 1200 hPa"
                                            : ": accepted: a temperature from -80 to 60 degrees Celsius"));
                    return;
                }
                (pressure ? request.pressure : request.temperature) = number;
                break;
            }
            case ValueKind::EventMpc: {
                const MpcLineKind kind = classifyMpcLine(value);
                std::string refusal;
                if (kind == MpcLineKind::Unknown) refusal = unknownMpcLineRefusal(value);
                else if (kind == MpcLineKind::MinorPlanet) refusal = parseMinorPlanetLine(value).refusal;
                else refusal = parseCometLine(value).refusal;
                if (!refusal.empty()) {
                    fail(std::string("velorbis events: --mpc: ") + refusal);
                    return;
                }
                request.mpcLines.emplace_back(value);
                break;
            }
            case ValueKind::SiteRemove:
                if (!validSiteName(value)) {
                    fail(prefix + ": accepted: " + SITE_NAME_ACCEPTED);
                    return;
                }
                request.removeName = std::string(value);
                break;
            default: break;
        }
    }

    // sites --add NAME COORDINATES.
    void siteAdd(std::string_view name, std::string_view coordinates) {
        const std::string prefix = "velorbis sites: --add " + quoted(name);
        if (!validSiteName(name)) {
            fail(prefix + ": accepted: " + SITE_NAME_ACCEPTED);
            return;
        }
        const SiteRead site = readSiteCoordinates(coordinates);
        if (!site.ok) {
            fail(prefix + " " + quoted(coordinates) + ": " + (site.notCoordinates ? "" : site.why + "; ") +
                 "accepted: LAT,LON[,HEIGHT] in degrees and metres (such as 52.52,13.40,34 or 52°31'N/13°24'E)");
            return;
        }
        observer().addName = std::string(name);
        observer().addCoordinates = std::string(coordinates);
    }

    // A body named by a word of the command line; false when it is none.
    bool bodyWord(std::string_view word) {
        std::string lower(word);
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        for (int i = 0; i < SCHEDULE_SLOTS; ++i) {
            if (lower != BODY_NAMES[i]) continue;
            const int body = i == SCHEDULE_MOON_SLOT ? -1 : static_cast<int>(SCHEDULE_BODIES[i]);
            std::vector<int>& bodies = observer().bodies;
            if (std::find(bodies.begin(), bodies.end(), body) == bodies.end()) bodies.push_back(body);
            return true;
        }
        return false;
    }

    bool gave(const char* option) const { return std::find(given_.begin(), given_.end(), option) != given_.end(); }

    // The observer's options against each other and the run's own.
    void checkObserver(const char* command, bool isRun, bool planets) {
        const std::string prefix = std::string("velorbis ") + command + ": ";
        ObserverRequest& request = observer();
        if (isRun && (request.end || request.step) && !request.start) {
            fail(prefix + (request.end ? "--end" : "--step") +
                 " needs --start with a day (YYYY-MM-DD[THH:MM]); --start YYYY-MM keeps the sixty dates of six months");
            return;
        }
        if (request.start && request.end && julianDateOf(*request.end) < julianDateOf(*request.start)) {
            fail(prefix + "--end is before --start; accepted: an end at or after the start");
            return;
        }
        if (planets && request.start) {
            if (gave("--year")) {
                fail(prefix + "--year and --start exclude each other: --start, --end and --step give the dates");
                return;
            }
            if (daysGiven_) {
                fail(prefix + "with --start every body gets every date; --days accepts only BODY=0 then, "
                              "to leave a body out");
                return;
            }
        }
        if (!request.zone.empty() && request.scale == TimeScale::TT) {
            fail(prefix + "--tz shows the times of a zone, which are UT: it cannot be given with --time-scale TT");
            return;
        }
    }

    // The observer's commands take a catalogue's bodies by --select only:
    // a table or a day of every body of MPCORB.DAT is no one's question.
    void checkObserverCatalogue(const char* command) {
        if (!catalogueGiven_) {
            if (!firstCatalogueOption_.empty())
                fail(std::string("velorbis ") + command + ": " + firstCatalogueOption_ + " needs --catalogue FILE");
            return;
        }
        if (catalogue_.select.empty()) {
            fail(std::string("velorbis ") + command + ": --catalogue needs --select ID[,ID]... to name its bodies");
            return;
        }
        if (!firstElementOption_.empty()) {
            fail(std::string("velorbis ") + command + ": " + firstElementOption_ +
                 " cannot be given with --catalogue: each body's elements come from its line in the file");
            return;
        }
        result_.command.catalogue = catalogue_;
    }

    // tonight: the site it needs, and the catalogue's options it shares.
    void checkTonight() {
        ObserverRequest& request = observer();
        TonightRequest& tonight = result_.command.tonight;
        if (request.site.empty()) {
            fail("velorbis tonight: --site is needed: the night is that of a place on the Earth; accepted: " +
                 std::string(SITE_ACCEPTED));
            return;
        }
        if (catalogue_.strict && tonight.catalogues.empty()) {
            fail("velorbis tonight: --strict needs --catalogue FILE");
            return;
        }
        if (!tonight.chartsFolder.empty() && tonight.chartsFolder == tonight.plotPath) {
            fail("velorbis tonight: --plot and --charts name one file; accepted: a plot beside the folder or in it");
            return;
        }
        CatalogueRequest& shared = catalogue_;
        shared.path.clear();
        result_.command.catalogue = shared;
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
            if (option == nullptr && options.bodies && arg.substr(0, 1) != "-" && bodyWord(arg)) continue;
            if (option == nullptr) {
                std::string accepted;
                options.forEach(
                    [&](const OptionDef& o) { accepted += std::string(accepted.empty() ? "" : ", ") + o.name; });
                fail(std::string("velorbis ") + options.command + ": " +
                     (arg.substr(0, 1) == "-" ? "unknown option " : "unexpected argument ") + quoted(arg) +
                     "; accepted: " + accepted);
                return;
            }
            if (option->kind == ValueKind::Flag || option->kind == ValueKind::Strict || option->kind == ValueKind::Csv ||
                option->kind == ValueKind::Json || option->kind == ValueKind::TonightPlanets) {
                if (inlineValue) {
                    fail(std::string("velorbis ") + options.command + ": " + option->name + " takes no value");
                    return;
                }
                if (option->kind == ValueKind::Strict) catalogueValue({}, *option, {});
                else if (option->kind == ValueKind::TonightPlanets) result_.command.tonight.planets = true;
                else if (option->kind == ValueKind::Csv) observer().format = OutputFormat::Csv;
                else if (option->kind == ValueKind::Json) observer().format = OutputFormat::Json;
                else result_.command.quiet = true;
                continue;
            }
            if (option->kind == ValueKind::Year) given_.push_back(option->name);
            if (option->kind == ValueKind::SiteAdd) {
                if (inlineValue || i + 2 >= argc) {
                    fail("velorbis sites: --add needs a name and the coordinates: --add NAME LAT,LON[,HEIGHT]");
                    return;
                }
                siteAdd(argv[i + 1], argv[i + 2]);
                i += 2;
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
    CatalogueRequest catalogue_;
    bool catalogueGiven_ = false;
    bool outputNamed_ = false;
    std::string firstCatalogueOption_;  // the first option that needs --catalogue
    std::string firstElementOption_;    // the first option that gives an element
    std::vector<std::string> given_;    // the observer's options given, and --year
    bool daysGiven_ = false;            // a --days BODY=N with N above 0

public:
    // --start YYYY-MM is the runs' (the job's six months), not the table's.
    bool monthStartAllowed = true;
};

bool isHelp(std::string_view arg) { return arg == "--help" || arg == "-h"; }
bool isVersion(std::string_view arg) { return arg == "--version" || arg == "-V"; }

// The observer's commands: the table (its subject first), the events, the sites.
void parseObserverCommand(Parser& parser, CommandLine& command, std::string_view first, int argc,
                          const char* const* argv) {
    ObserverRequest& request = command.observer;
    if (first == "sites") {
        command.kind = CommandKind::Sites;
        parser.run({"sites", {range(SITES_OPTIONS)}}, argc, argv, 2);
        if (!parser.failed() && !request.addName.empty() && !request.removeName.empty())
            parser.fail("velorbis sites: --add and --remove exclude each other: one change at a time");
        return;
    }
    if (first == "events") {
        command.kind = CommandKind::Events;
        parser.run({"events", {range(EVENTS_OPTIONS)}, MpcLineKind::Unknown, true}, argc, argv, 2);
        if (!parser.failed() && request.site.empty())
            parser.fail("velorbis events: --site is needed: the events are those of a place on the Earth; accepted: " +
                        std::string(SITE_ACCEPTED));
        if (!parser.failed()) parser.checkObserverCatalogue("events");
        if (!parser.failed()) parser.checkObserver("events", false, false);
        return;
    }
    command.kind = CommandKind::Ephemeris;
    parser.monthStartAllowed = false;
    const std::string_view subject = argc > 2 ? std::string_view(argv[2]) : std::string_view();
    if (subject == "minor" || subject == "comet") {
        const bool comet = subject == "comet";
        request.subject = comet ? CommandKind::Comet : CommandKind::MinorPlanet;
        parser.run({"ephemeris",
                    // The elements and --start, not the runs' -o and -q.
                    {comet ? OptionRange{COMET_OPTIONS, std::end(COMET_OPTIONS) - 2}
                           : OptionRange{MINOR_PLANET_OPTIONS, std::end(MINOR_PLANET_OPTIONS) - 2},
                     range(OBSERVER_CATALOGUE_OPTIONS), range(RUN_TIME_OPTIONS), range(AIR_AND_FORM_OPTIONS)},
                    comet ? MpcLineKind::Comet : MpcLineKind::MinorPlanet},
                   argc, argv, 3);
        if (!parser.failed()) parser.checkObserverCatalogue("ephemeris");
    } else {
        request.subject = CommandKind::Planets;
        const int firstOption = subject == "planets" ? 3 : 2;
        parser.run({"ephemeris", {range(EPHEMERIS_PLANET_OPTIONS), range(RUN_TIME_OPTIONS), range(AIR_AND_FORM_OPTIONS)}, MpcLineKind::Unknown, true},
                   argc, argv, firstOption);
        if (!parser.failed() && subject.empty())
            parser.fail("velorbis ephemeris: accepted: ephemeris minor|comet|planets [BODY...] [options]");
    }
    if (!parser.failed()) parser.checkObserver("ephemeris", false, false);
}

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
            command.pastedLine = classifyMpcLine(line);
            switch (command.pastedLine) {
                case MpcLineKind::MinorPlanet: parser.mpcLine("velorbis: --mpc", line, fillFromMinorPlanetLine); break;
                case MpcLineKind::Comet: parser.mpcLine("velorbis: --mpc", line, fillFromCometLine); break;
                case MpcLineKind::Unknown: parser.fail("velorbis: --mpc: " + unknownMpcLineRefusal(line)); break;
            }
        }
    } else if (isCommandName(first)) {
        for (int i = 2; i < argc; ++i) {
            if (isHelp(argv[i])) {
                command.kind = CommandKind::Help;
                result.ok = true;
                return result;
            }
        }
        if (first == "ephemeris" || first == "events" || first == "sites") {
            parseObserverCommand(parser, command, first, argc, argv);
        } else if (first == "tonight") {
            command.kind = CommandKind::Tonight;
            parser.run({"tonight", {range(TONIGHT_OPTIONS)}}, argc, argv, 2);
            if (!parser.failed()) parser.checkTonight();
            if (!parser.failed()) parser.checkObserver("tonight", false, false);
        } else if (first == "planets") {
            command.kind = CommandKind::Planets;
            parser.run({"planets", {range(PLANET_OPTIONS), range(RUN_TIME_OPTIONS)}}, argc, argv, 2);
            if (!parser.failed()) parser.checkObserver("planets", true, true);
        } else if (first == "minor") {
            command.kind = CommandKind::MinorPlanet;
            parser.run({"minor",
                        {range(MINOR_PLANET_OPTIONS), range(CATALOGUE_OPTIONS), range(RUN_TIME_OPTIONS)},
                        MpcLineKind::MinorPlanet},
                       argc, argv, 2);
            if (!parser.failed()) parser.checkCatalogue("minor");
            if (!parser.failed()) parser.checkObserver("minor", true, false);
        } else {
            command.kind = CommandKind::Comet;
            parser.run({"comet", {range(COMET_OPTIONS), range(CATALOGUE_OPTIONS), range(RUN_TIME_OPTIONS)},
                        MpcLineKind::Comet},
                       argc, argv, 2);
            if (!parser.failed()) parser.checkCatalogue("comet");
            if (!parser.failed()) parser.checkObserver("comet", true, false);
        }
    } else if (!first.empty() && first[0] != '-') {
        // A word where a command goes is a command mistyped more often than
        // a file: name the nearest one and show just how a line begins.
        const std::optional<std::string_view> meant = nearestCommand(first);
        parser.fail("velorbis: unknown command \"" + echoedText(first) + "\"" +
                    (meant ? "; did you mean \"" + std::string(*meant) + "\"?" : std::string()));
        result.showShortUsage = true;
    } else {
        unknownArgument(first);
    }
    result.ok = !parser.failed();
    if (!result.ok) {
        command.jobs = defaults;
        command.given.clear();
        command.catalogue.reset();
    }
    return result;
}

void printUsage(std::FILE* stream, const std::vector<std::string>& dataFolders) {
    const std::string searched = dataFoldersText(dataFolders, ",\n  then ");
    printUsageLines(stream);
    std::fprintf(stream,
                 "\n"
                 "VELORBIS computes astrometric J2000.0 positions of the Sun, the Moon, the\n"
                 "planets, a minor planet or a comet and saves them in \".STR\" position files\n"
                 "for the star-chart program CELGRAPH; strchart draws such a file as a finder\n"
                 "chart among the stars (SVG, PDF or PNG). It runs full-screen in a terminal\n"
                 "of at least 80 x 25 characters.\n"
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
                 "in these folders in turn (the environment variable VELORBIS_DATA names\n"
                 "one; a moved installation keeps them in share/velorbis beside its bin/):\n"
                 "  %s.\n"
                 "Position files are written relative to the working directory.\n"
                 "VELORBIS_THREADS=N runs on N threads, VELORBIS_VECTOR_PATH=baseline, avx2\n"
                 "or avx512 on that instruction set; the files are the same bytes for any.\n"
                 "\n"
                 "Options:\n"
                 "  -h, --help        show this text and exit\n"
                 "  -V, --version     show the version and exit\n"
                 "  --mpc LINE        fill the minor planet or comet form from a line in\n"
                 "                    the MPC's minor planet export format (MPCORB) or\n"
                 "                    comet element format (CometEls); after the title\n"
                 "                    that form opens, on \"Execute Calculation\"\n"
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
                 "      --min-elongation DEG  with --brighter, a date counts only when the\n"
                 "                   body stands at least DEG from the Sun\n"
                 "  Dates, time scale and site of a run:\n"
                 "      --start YYYY-MM-DD[THH:MM]  the first date (planets: instead of\n"
                 "                   --year/--days; minor and comet: --start YYYY-MM keeps\n"
                 "                   the sixty dates of six months); the file's fourth\n"
                 "                   description line states the schedule, such as\n"
                 "                   \"UT 2024-10-14 17:12 +1h\"\n"
                 "      --end DATE   the last date (default: 59 steps after the start)\n"
                 "      --step N(d|h|m)  days, hours or minutes between dates (default 1d)\n"
                 "      --time-scale TT|UT  the dates' time scale; TT (the default) is\n"
                 "                   dynamical time and writes today's files byte for byte;\n"
                 "                   UT applies TT-UT (leap seconds from 1972, the\n"
                 "                   Espenak-Meeus model before and after them)\n"
                 "      --site LAT,LON[,HEIGHT] | --site NAME  topocentric positions from a\n"
                 "                   site (degrees north and east, metres; 52°31'N/13°24'E);\n"
                 "                   NAME from the sites file\n"
                 "      --tz ZONE    show the times of a zone of the tz database\n"
                 "                   (Europe/Berlin), which the dates are then read in\n"
                 "      without --start, --time-scale, --site and --tz keep the job's dates\n"
                 "      (the six months, the year's days of --days) at 0h of the time scale\n"
                 "  velorbis ephemeris minor|comet [element options | --catalogue FILE\n"
                 "                 --select ID[,ID]...] | planets [BODY...]\n"
                 "      an observer's table: a row per date with the time, RA and Dec, and\n"
                 "      with --site apparent altitude and azimuth, air mass, the Sun's and\n"
                 "      the Moon's altitude, elongation, Moon distance and phase, magnitude,\n"
                 "      distances, phase angle, constellation; --start (default today),\n"
                 "      --end, --step, --time-scale (default UT), --site, --tz, and\n"
                 "      --pressure HPA --temperature C  the air for refraction (default the\n"
                 "                   standard atmosphere at the site's height)\n"
                 "      --csv | --json  the table as CSV or JSON instead of aligned text\n"
                 "  velorbis events [BODY...] --site SITE [--date YYYY-MM-DD] [--mpc LINE]...\n"
                 "                 [--catalogue FILE --select ID[,ID]...]\n"
                 "      rise, transit and set of the bodies (default all ten), civil,\n"
                 "      nautical and astronomical twilight and the Moon's phase of the\n"
                 "      site's day; --tz, --pressure, --temperature, --csv, --json as above\n"
                 "  velorbis tonight --site SITE [--date YYYY-MM-DD] [--catalogue FILE]...\n"
                 "                 [--planets] [criteria] [--sort time|magnitude|altitude]\n"
                 "                 [--limit N] [--csv | --json] [--plot FILE.svg|.png]\n"
                 "                 [--charts DIR] [--tz ZONE] [--strict] [-q]\n"
                 "      which planets, minor planets and comets of the element files can be\n"
                 "      seen from SITE in the dark window of the night that begins on the\n"
                 "      date: each at its best moment (highest in the dark), with the hours\n"
                 "      it stands above the least altitude, rise, transit, set, RA and Dec,\n"
                 "      constellation, elongation, the Moon's distance and phase, motion\n"
                 "      and the age of its elements; the planets when no --catalogue is\n"
                 "      given. Criteria at the best moment:\n"
                 "      --min-altitude DEG  at least this high (default 20)\n"
                 "      --brighter MAG  minor planets and comets this bright (default 12)\n"
                 "      --min-elongation DEG  at least this far from the Sun\n"
                 "      --moon-distance DEG  farther than this from the Moon\n"
                 "      --plot FILE  the night at a glance: altitude against time\n"
                 "      --charts DIR  a finder chart of each body and an index.html\n"
                 "      --pressure, --temperature as above; --strict as for catalogues;\n"
                 "      -q  nothing on standard output and no progress bar\n"
                 "  velorbis sites [--add NAME LAT,LON[,HEIGHT] | --remove NAME]\n"
                 "      list, add or remove the named sites of\n"
                 "      $XDG_CONFIG_HOME/velorbis/sites.txt (~/.config/velorbis/sites.txt)\n"
                 "  Every value is checked and rounded as the form field does it; what is\n"
                 "  not given keeps the form's default. An element option after --mpc\n"
                 "  overrides the line's value; --name keeps its first 19 characters in the\n"
                 "  file's labels, the listing the whole name. --start is the first of the\n"
                 "  six months (default: this month); -o the file, any path (default: the\n"
                 "  form's); -q prints nothing on success.\n"
                 "  Exit status: 0 done; 1 the file could not be written or the data files\n"
                 "  are missing or damaged; 2 a refused command line (nothing was written).\n",
                 searched.c_str());
}
