#include "jobs/MpcLine.h"

#include <charconv>
#include <cstdio>

#include "jobs/FieldRange.h"
#include "jobs/JobSettings.h"
#include "jobs/SettingSchema.h"

namespace {

constexpr std::size_t NAME_LENGTH = BODY_NAME_CAPACITY - 1;

// A field of a line: its 1-based columns and what the MPC puts there.
struct Columns {
    int first;
    int last;
    const char* what;
};

constexpr Columns MP_H{9, 13, "absolute magnitude H"};
constexpr Columns MP_G{15, 19, "slope parameter G"};
constexpr Columns MP_EPOCH{21, 25, "epoch"};
constexpr Columns MP_MEAN_ANOMALY{27, 35, "mean anomaly M"};
constexpr Columns MP_PERIHELION_ARG{38, 46, "argument of perihelion w"};
constexpr Columns MP_NODE{49, 57, "longitude of the ascending node"};
constexpr Columns MP_INCLINATION{60, 68, "inclination i"};
constexpr Columns MP_ECCENTRICITY{71, 79, "eccentricity e"};
constexpr Columns MP_SEMI_MAJOR_AXIS{93, 103, "semi-major axis a"};
constexpr Columns MP_DESIGNATION{1, 7, "designation"};
constexpr Columns MP_READABLE{167, 194, "readable designation"};

constexpr Columns C_NUMBER{1, 4, "periodic number"};
constexpr Columns C_TYPE{5, 5, "orbit type"};
constexpr Columns C_PROVISIONAL{6, 12, "provisional designation"};
constexpr Columns C_YEAR{15, 18, "year of perihelion"};
constexpr Columns C_MONTH{20, 21, "month of perihelion"};
constexpr Columns C_DAY{23, 29, "day of perihelion"};
constexpr Columns C_PERIHELION_DISTANCE{31, 39, "perihelion distance q"};
constexpr Columns C_ECCENTRICITY{42, 49, "eccentricity e"};
constexpr Columns C_PERIHELION_ARG{52, 59, "argument of perihelion w"};
constexpr Columns C_NODE{62, 69, "longitude of the ascending node"};
constexpr Columns C_INCLINATION{72, 79, "inclination i"};
constexpr Columns C_H{92, 95, "absolute magnitude H"};
constexpr Columns C_K{97, 100, "slope parameter K"};
constexpr Columns C_NAME{103, 158, "designation and name"};

bool isBlank(std::string_view text) {
    return text.find_first_not_of(' ') == std::string_view::npos;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view trim(std::string_view text) {
    std::size_t begin = text.find_first_not_of(' ');
    if (begin == std::string_view::npos) return {};
    std::size_t end = text.find_last_not_of(' ');
    return text.substr(begin, end - begin + 1);
}

// The characters of the columns that the line has; shorter, or empty, where
// the line ends early.
std::string_view columnText(std::string_view line, const Columns& columns) {
    std::size_t first = static_cast<std::size_t>(columns.first - 1);
    if (first >= line.size()) return {};
    return line.substr(first, static_cast<std::size_t>(columns.last - columns.first + 1));
}

// A value digit of the MPC's packed forms: 0-9, then A-Z for 10-35 and a-z for
// 36-61; -1 for any other character.
int packedDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    if (c >= 'a' && c <= 'z') return c - 'a' + 36;
    return -1;
}

int centuryOf(char c) {
    switch (c) {
        case 'I': return 18;
        case 'J': return 19;
        case 'K': return 20;
        default: return -1;
    }
}

// A decimal number as the MPC writes it: a sign, digits and a point, nothing
// else (no exponent, no blanks inside). The decimal point is a point whatever
// the locale says.
bool readDecimal(std::string_view text, double& value) {
    if (text.empty()) return false;
    std::size_t at = (text[0] == '+' || text[0] == '-') ? 1 : 0;
    bool digits = false, point = false;
    for (std::size_t i = at; i < text.size(); ++i) {
        if (isDigit(text[i])) {
            digits = true;
        } else if (text[i] == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    if (!digits) return false;
    if (text[0] == '+') text.remove_prefix(1);
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

std::string columnsName(const Columns& columns) {
    char text[64];
    if (columns.first == columns.last) {
        std::snprintf(text, sizeof text, "column %d (%s)", columns.first, columns.what);
    } else {
        std::snprintf(text, sizeof text, "columns %d-%d (%s)", columns.first, columns.last, columns.what);
    }
    return text;
}

// The distances whose field stops at 100 AU for want of width: any greater
// one is an orbit the run computes as well.
bool takesAnyDistance(int fieldId) {
    return fieldId == MINOR_SEMI_MAJOR_AXIS || fieldId == COMET_PERIHELION_DISTANCE;
}

// Reading one field of a line: a value, a blank field, or the refusal text.
struct FieldReader {
    std::string_view line;
    std::string refusal;
    JobSettings& jobs;  // where the values go as they are read
    std::vector<GivenSetting>* given;  // what was put there, when the caller asks
    MpcRanges ranges = MpcRanges::Forms;
    bool outOfRange = false;  // the refusal is of a value the form cannot take

    bool failed() const { return !refusal.empty(); }

    void refuse(std::string text) {
        if (refusal.empty()) refusal = std::move(text);
    }

    void refuseShort(const Columns& columns) {
        char text[48];
        std::snprintf(text, sizeof text, "the line ends at column %zu, too short for ", line.size());
        refuse(text + columnsName(columns));
    }

    // The field's text, trimmed; empty when blank. A field the line cuts in
    // its middle is refused: the numbers are right-aligned, so a cut one has
    // lost its last digits.
    std::optional<std::string_view> text(const Columns& columns, bool required) {
        std::string_view raw = columnText(line, columns);
        bool cut = line.size() < static_cast<std::size_t>(columns.last);
        if (cut && (required || !isBlank(raw))) {
            refuseShort(columns);
            return std::nullopt;
        }
        if (isBlank(raw)) {
            if (required) refuse(columnsName(columns) + " are blank; a number is needed");
            return std::string_view{};
        }
        return trim(raw);
    }

    // A number of the columns; nothing when blank (optional fields only).
    std::optional<double> number(const Columns& columns, bool required) {
        if (failed()) return std::nullopt;
        std::optional<std::string_view> field = text(columns, required);
        if (!field || field->empty()) return std::nullopt;
        double value = 0;
        if (!readDecimal(*field, value)) {
            refuse(columnsName(columns) + " hold \"" + std::string(*field) + "\", which is not a number");
            return std::nullopt;
        }
        return value;
    }

    // The value goes into its setting, which checks it against what the form
    // field accepts; a value refused there refuses the line.
    void put(const Columns& columns, int fieldId, double value, const char* note = "") {
        if (failed()) return;
        const SettingDef* setting = settingOf(fieldId);
        const bool stored = setting->kind == SettingKind::Year
                                ? setYearSetting(jobs, fieldId, static_cast<long>(value))
                                : setRealSetting(jobs, fieldId, value);
        if (stored || (ranges == MpcRanges::Catalogue && takesAnyDistance(fieldId) &&
                       setRealSettingAboveRange(jobs, fieldId, value))) {
            if (given) given->push_back({static_cast<std::int16_t>(fieldId), value});
            return;
        }
        std::string shown(trim(columnText(line, columns)));
        refuse(columnsName(columns) + " hold " + shown + ", which the form cannot take; accepted: " +
               describeFieldRange(setting->range) + note);
        outOfRange = true;
    }

    void putToggle(int fieldId, int value) {
        if (!failed() && setToggleSetting(jobs, fieldId, value) && given)
            given->push_back({static_cast<std::int16_t>(fieldId)});
    }

    void putName(int fieldId, const std::string& name) {
        if (!failed() && !name.empty() && setNameSetting(jobs, fieldId, name.c_str()) && given)
            given->push_back({static_cast<std::int16_t>(fieldId)});
    }
};

// A line as pasted may end in the line break of the file it came from. Any
// other character outside printable ASCII (a tab, above all) would shift the
// columns, so the line is refused rather than misread.
std::string prepareLine(std::string_view& line) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    for (std::size_t i = 0; i < line.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(line[i]);
        if (c < 32 || c > 126) {
            char text[160];
            std::snprintf(text, sizeof text,
                          "column %zu holds the character code %u%s; an MPC line is plain ASCII with blanks "
                          "between its fields",
                          i + 1, c, c == 9 ? " (a tab)" : "");
            return text;
        }
    }
    return {};
}

constexpr const char* MONTH_NAMES[12] = {"January", "February", "March",     "April",   "May",      "June",
                                          "July",    "August",   "September", "October", "November", "December"};

bool looksLikeMinorPlanet(std::string_view line) {
    MpcDate date{};
    return line.size() >= 25 && line[19] == ' ' && unpackMpcDate(line.substr(20, 5), date) &&
           (line.size() == 25 || line[25] == ' ');
}

bool looksLikeComet(std::string_view line) {
    if (line.size() < 21) return false;
    for (int i = 14; i < 18; ++i) {
        if (!isDigit(line[i])) return false;
    }
    return line[18] == ' ' && (isDigit(line[19]) || line[19] == ' ') && isDigit(line[20]) &&
           (line.size() == 21 || line[21] == ' ');
}

// Trimmed and cut to what the job's name holds; a cut that ends in blanks
// leaves no trailing blanks in the name.
std::string bodyName(std::string_view text) {
    std::string_view name = trim(text);
    if (name.size() > NAME_LENGTH) name = trim(name.substr(0, NAME_LENGTH));
    return std::string(name);
}

// A numbered minor planet as the MPC writes it before the name: "(433)".
std::string numberedName(long number) {
    char text[24];
    std::snprintf(text, sizeof text, "(%ld)", number);
    return text;
}

}  // namespace

int gregorianDaysInMonth(int year, int month) {
    constexpr int DAYS[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return DAYS[month - 1] + (month == 2 && leap ? 1 : 0);
}

bool unpackMpcDate(std::string_view packed, MpcDate& date) {
    if (packed.size() != 5) return false;
    int century = centuryOf(packed[0]);
    if (century < 0 || !isDigit(packed[1]) || !isDigit(packed[2])) return false;
    int month = packedDigit(packed[3]);
    int day = packedDigit(packed[4]);
    // Only capitals count: a lower-case letter is not part of the date form.
    if (month < 1 || month > 12 || (packed[3] >= 'a' && packed[3] <= 'z')) return false;
    if (day < 1 || day > 31 || (packed[4] >= 'a' && packed[4] <= 'z')) return false;
    date.year = century * 100 + (packed[1] - '0') * 10 + (packed[2] - '0');
    date.month = month;
    date.day = day;
    return true;
}

std::string unpackMinorPlanetDesignation(std::string_view packed) {
    std::string_view t = trim(packed);
    auto allDigits = [](std::string_view s) {
        for (char c : s) {
            if (!isDigit(c)) return false;
        }
        return !s.empty();
    };
    if (t.size() == 5 && packedDigit(t[0]) >= 0 && allDigits(t.substr(1))) {
        long number = packedDigit(t[0]);
        for (char c : t.substr(1)) number = number * 10 + (c - '0');
        return numberedName(number);
    }
    if (t.size() == 5 && t[0] == '~') {
        long number = 0;
        for (char c : t.substr(1)) {
            if (packedDigit(c) < 0) return std::string(t);
            number = number * 62 + packedDigit(c);
        }
        return numberedName(620000 + number);
    }
    if (t.size() == 7 && allDigits(t.substr(3))) {
        std::string_view survey = t.substr(0, 3);
        const char* suffix = survey == "PLS" ? " P-L"
                             : survey == "T1S" ? " T-1"
                             : survey == "T2S" ? " T-2"
                             : survey == "T3S" ? " T-3"
                                               : nullptr;
        if (suffix != nullptr) return std::string(t.substr(3)) + suffix;
    }
    if (t.size() == 7 && centuryOf(t[0]) >= 0 && isDigit(t[1]) && isDigit(t[2]) && t[3] >= 'A' && t[3] <= 'Z' &&
        packedDigit(t[4]) >= 0 && isDigit(t[5]) && t[6] >= 'A' && t[6] <= 'Z') {
        int cycle = packedDigit(t[4]) * 10 + (t[5] - '0');
        std::string text = std::to_string(centuryOf(t[0])) + std::string(t.substr(1, 2)) + " " + t[3] + t[6];
        if (cycle > 0) text += std::to_string(cycle);
        return text;
    }
    return std::string(t);
}

std::string unpackCometDesignation(std::string_view packed) {
    std::string_view t = trim(packed);
    if (t.size() == 7 && centuryOf(t[0]) >= 0 && isDigit(t[1]) && isDigit(t[2]) && t[3] >= 'A' && t[3] <= 'Z' &&
        packedDigit(t[4]) >= 0 && isDigit(t[5])) {
        int number = packedDigit(t[4]) * 10 + (t[5] - '0');
        std::string text = std::to_string(centuryOf(t[0])) + std::string(t.substr(1, 2)) + " " + t[3];
        char last = t[6];
        if (last >= 'A' && last <= 'Z') {
            // An object first designated as a minor planet keeps that form.
            text += last;
            if (number > 0) text += std::to_string(number);
            return text;
        }
        text += std::to_string(number);
        if (last >= 'a' && last <= 'z') text += std::string("-") + static_cast<char>(last - 'a' + 'A');
        else if (last != '0') return std::string(t);
        return text;
    }
    return std::string(t);
}

MpcLineKind classifyMpcLine(std::string_view line) {
    if (!prepareLine(line).empty()) return MpcLineKind::Unknown;
    if (looksLikeMinorPlanet(line)) return MpcLineKind::MinorPlanet;
    if (looksLikeComet(line)) return MpcLineKind::Comet;
    return MpcLineKind::Unknown;
}

namespace {

MpcParse<MpcMinorPlanet> readMinorPlanetLine(std::string_view line, JobSettings& jobs,
                                             std::vector<GivenSetting>* given, MpcRanges ranges) {
    MpcParse<MpcMinorPlanet> result;
    std::string unreadable = prepareLine(line);
    FieldReader reader{line, unreadable, jobs, given, ranges};
    if (!reader.failed() && looksLikeComet(line)) {
        reader.refuse("this is a comet line (columns 15-21 hold the perihelion year and month), not a minor "
                      "planet line");
    }
    MpcMinorPlanet& mp = result.elements;

    mp.magnitudeH = reader.number(MP_H, false);
    mp.magnitudeG = reader.number(MP_G, false);
    if (!reader.failed()) {
        std::optional<std::string_view> epoch = reader.text(MP_EPOCH, true);
        if (!reader.failed() && epoch && !unpackMpcDate(*epoch, mp.epoch)) {
            reader.refuse(columnsName(MP_EPOCH) + " hold \"" + std::string(*epoch) +
                          "\", which is not a packed date (century I, J or K, two digits of the year, month "
                          "1-9 or A-C, day 1-9 or A-V)");
        } else if (!reader.failed() && epoch && mp.epoch.day > gregorianDaysInMonth(mp.epoch.year, mp.epoch.month)) {
            char text[200];
            std::snprintf(text, sizeof text, " hold \"%.*s\", %d %s %d, a day that %s %d does not have",
                          static_cast<int>(epoch->size()), epoch->data(), mp.epoch.year,
                          MONTH_NAMES[mp.epoch.month - 1], static_cast<int>(mp.epoch.day),
                          MONTH_NAMES[mp.epoch.month - 1], mp.epoch.year);
            reader.refuse(columnsName(MP_EPOCH) + text);
        }
    }
    mp.meanAnomaly = reader.number(MP_MEAN_ANOMALY, true).value_or(0);
    mp.perihelionArg = reader.number(MP_PERIHELION_ARG, true).value_or(0);
    mp.node = reader.number(MP_NODE, true).value_or(0);
    mp.inclination = reader.number(MP_INCLINATION, true).value_or(0);
    mp.eccentricity = reader.number(MP_ECCENTRICITY, true).value_or(0);
    mp.semiMajorAxis = reader.number(MP_SEMI_MAJOR_AXIS, true).value_or(0);

    if (mp.magnitudeH) reader.put(MP_H, MINOR_H, *mp.magnitudeH);
    if (mp.magnitudeG) reader.put(MP_G, MINOR_G, *mp.magnitudeG);
    reader.put(MP_MEAN_ANOMALY, MINOR_MEAN_ANOMALY, mp.meanAnomaly);
    reader.put(MP_PERIHELION_ARG, MINOR_PERIHELION_ARG, mp.perihelionArg);
    reader.put(MP_NODE, MINOR_NODE, mp.node);
    reader.put(MP_INCLINATION, MINOR_INCLINATION, mp.inclination);
    reader.put(MP_ECCENTRICITY, MINOR_ECCENTRICITY, mp.eccentricity);
    reader.put(MP_SEMI_MAJOR_AXIS, MINOR_SEMI_MAJOR_AXIS, mp.semiMajorAxis);
    reader.put(MP_EPOCH, MINOR_EPOCH_YEAR, mp.epoch.year);
    reader.putToggle(MINOR_EPOCH_MONTH, mp.epoch.month);
    reader.put(MP_EPOCH, MINOR_EPOCH_DAY, mp.epoch.day);

    if (reader.failed()) {
        result.refusal = reader.refusal;
        result.outOfRange = reader.outOfRange;
        return result;
    }
    mp.name = bodyName(columnText(line, MP_READABLE));
    if (mp.name.empty()) mp.name = bodyName(unpackMinorPlanetDesignation(columnText(line, MP_DESIGNATION)));
    reader.putName(MINOR_NAME, mp.name);
    result.accepted = true;
    return result;
}

MpcParse<MpcComet> readCometLine(std::string_view line, JobSettings& jobs, std::vector<GivenSetting>* given,
                                 MpcRanges ranges) {
    MpcParse<MpcComet> result;
    std::string unreadable = prepareLine(line);
    FieldReader reader{line, unreadable, jobs, given, ranges};
    if (!reader.failed() && looksLikeMinorPlanet(line)) {
        reader.refuse("this is a minor planet line (columns 21-25 hold the packed epoch " +
                      std::string(line.substr(20, 5)) + "), not a comet line");
    }
    MpcComet& comet = result.elements;

    if (!reader.failed()) {
        std::optional<std::string_view> year = reader.text(C_YEAR, true);
        std::optional<std::string_view> month = year ? reader.text(C_MONTH, true) : std::nullopt;
        auto wholeNumber = [&](std::string_view text, const Columns& columns, int& value) {
            value = 0;
            for (char c : text) {
                if (!isDigit(c)) {
                    reader.refuse(columnsName(columns) + " hold \"" + std::string(text) +
                                  "\", which is not a whole number");
                    return;
                }
                value = value * 10 + (c - '0');
            }
        };
        if (!reader.failed()) wholeNumber(*year, C_YEAR, comet.perihelionDate.year);
        if (!reader.failed()) wholeNumber(*month, C_MONTH, comet.perihelionDate.month);
        if (!reader.failed() && (comet.perihelionDate.month < 1 || comet.perihelionDate.month > 12)) {
            reader.refuse(columnsName(C_MONTH) + " hold " + std::string(*month) + "; accepted: 1 to 12");
        }
    }
    comet.perihelionDate.day = reader.number(C_DAY, true).value_or(0);
    comet.perihelionDistance = reader.number(C_PERIHELION_DISTANCE, true).value_or(0);
    comet.eccentricity = reader.number(C_ECCENTRICITY, true).value_or(0);
    comet.perihelionArg = reader.number(C_PERIHELION_ARG, true).value_or(0);
    comet.node = reader.number(C_NODE, true).value_or(0);
    comet.inclination = reader.number(C_INCLINATION, true).value_or(0);
    std::optional<double> mpcH = reader.number(C_H, false);
    std::optional<double> mpcK = reader.number(C_K, false);

    reader.put(C_YEAR, COMET_PERIHELION_YEAR, comet.perihelionDate.year);
    reader.putToggle(COMET_PERIHELION_MONTH, comet.perihelionDate.month);
    reader.put(C_DAY, COMET_PERIHELION_DAY, comet.perihelionDate.day);
    reader.put(C_PERIHELION_DISTANCE, COMET_PERIHELION_DISTANCE, comet.perihelionDistance);
    reader.put(C_ECCENTRICITY, COMET_ECCENTRICITY, comet.eccentricity);
    reader.put(C_PERIHELION_ARG, COMET_PERIHELION_ARG, comet.perihelionArg);
    reader.put(C_NODE, COMET_NODE, comet.node);
    reader.put(C_INCLINATION, COMET_INCLINATION, comet.inclination);
    if (mpcH) {
        comet.magnitudeG = *mpcH;
        reader.put(C_H, COMET_G, *mpcH, " (g is H)");
    }
    if (mpcK) {
        comet.magnitudeK = 2.5 * *mpcK;
        reader.put(C_K, COMET_K, *comet.magnitudeK, " (k is 2.5 K)");
    }

    if (reader.failed()) {
        result.refusal = reader.refusal;
        result.outOfRange = reader.outOfRange;
        return result;
    }
    comet.name = bodyName(columnText(line, C_NAME));
    if (comet.name.empty()) {
        std::string_view number = trim(columnText(line, C_NUMBER));
        std::string_view type = trim(columnText(line, C_TYPE));
        std::string_view provisional = trim(columnText(line, C_PROVISIONAL));
        if (!number.empty()) {
            std::size_t zeros = number.find_first_not_of('0');
            comet.name = bodyName(std::string(zeros == std::string_view::npos ? number : number.substr(zeros)) +
                                  std::string(type));
        } else if (!provisional.empty()) {
            comet.name = bodyName((type.empty() ? "" : std::string(type) + "/") +
                                  unpackCometDesignation(provisional));
        }
    }
    reader.putName(COMET_NAME, comet.name);
    result.accepted = true;
    return result;
}

// The line read into a copy of the job, which replaces it only when the whole
// line is taken.
template <typename Elements>
MpcFill fillFrom(std::string_view line, JobSettings& jobs, MpcRanges ranges,
                 MpcParse<Elements> (*read)(std::string_view, JobSettings&, std::vector<GivenSetting>*, MpcRanges)) {
    MpcFill fill;
    JobSettings filled = jobs;
    const MpcParse<Elements> parsed = read(line, filled, &fill.given, ranges);
    fill.accepted = parsed.accepted;
    fill.refusal = parsed.refusal;
    if (fill.accepted) jobs = filled;
    else fill.given.clear();
    return fill;
}

}  // namespace

MpcParse<MpcMinorPlanet> parseMinorPlanetLine(std::string_view line, MpcRanges ranges) {
    JobSettings scratch{};
    return readMinorPlanetLine(line, scratch, nullptr, ranges);
}

MpcParse<MpcComet> parseCometLine(std::string_view line, MpcRanges ranges) {
    JobSettings scratch{};
    return readCometLine(line, scratch, nullptr, ranges);
}

MpcFill fillFromMinorPlanetLine(std::string_view line, JobSettings& jobs) {
    return fillFrom(line, jobs, MpcRanges::Forms, readMinorPlanetLine);
}

MpcFill fillFromCometLine(std::string_view line, JobSettings& jobs) {
    return fillFrom(line, jobs, MpcRanges::Forms, readCometLine);
}

MpcFill fillFromCatalogueLine(std::string_view line, MpcLineKind kind, JobSettings& jobs) {
    return kind == MpcLineKind::Comet ? fillFrom(line, jobs, MpcRanges::Catalogue, readCometLine)
                                      : fillFrom(line, jobs, MpcRanges::Catalogue, readMinorPlanetLine);
}

std::string unknownMpcLineRefusal(std::string_view line) {
    std::string bad = prepareLine(line);
    if (!bad.empty()) return bad;
    std::string text = "neither a minor planet line (a packed epoch in columns 21-25) nor a comet line (the "
                       "perihelion year and month in columns 15-21)";
    if (line.size() < 25) text = "the line has " + std::to_string(line.size()) + " characters: " + text;
    return text;
}
