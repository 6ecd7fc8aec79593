#include "tools/strdump/DumpFormat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "tools/strdump/AngleText.h"
#include "console/CodePage437.h"
#include "tools/strread/StrInstants.h"
#include "tools/strread/StrLabel.h"

namespace strtools {

namespace {

bool isMoon(const StrRecord& record) { return record.objectCode == MOON_OBJECT_CODE; }

// Shortest text that reads back as the same value, so no digit is invented or lost.
template <typename T>
std::string exactNumber(T value) {
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

std::string rightAligned(const std::string& text, std::size_t width) {
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

std::string leftAligned(const std::string& text, std::size_t width) {
    return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

std::string trimmedRight(std::string_view text) {
    const auto last = text.find_last_not_of(' ');
    return last == std::string_view::npos ? std::string() : std::string(text.substr(0, last + 1));
}

std::string valueText(const StrRecord& record) {
    char text[48];
    std::snprintf(text, sizeof text, isMoon(record) ? "%.4f" : "%.2f", static_cast<double>(record.magnitude));
    return text;
}

std::string csvField(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

// A CSV field holds the value alone: the blanks that align the listing's
// columns (" 5h07m03.25s", " -0°30'00.0\"") would make a spreadsheet read
// text where a reader expects the value.
std::string csvText(const std::string& text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    return csvField(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

std::string jsonString(const std::string& utf8) {
    std::string out = "\"";
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", byte);
            out += escape;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// JSON has no infinities or NaN; a damaged value shows as null rather than breaking the document.
template <typename T>
std::string jsonNumber(T value) {
    return std::isfinite(value) ? exactNumber(value) : "null";
}

// The fields that CSV and JSON share, all UTF-8.
struct RecordFields {
    std::string label, name, date, code, object, magnitude, phase, ra, dec;
    double raDegrees, decDegrees;
    bool moon;
};

RecordFields recordFields(const StrRecord& record) {
    const LabelParts parts = splitLabel(record.label);
    RecordFields fields;
    fields.label = cp437ToUtf8(record.label);
    fields.name = cp437ToUtf8(parts.name);
    fields.date = cp437ToUtf8(parts.date);
    fields.code = std::to_string(record.objectCode);
    fields.object = objectCodeName(record.objectCode);
    fields.moon = isMoon(record);
    (fields.moon ? fields.phase : fields.magnitude) = exactNumber(record.magnitude);
    fields.ra = cp437ToUtf8(recordRightAscensionText(record));
    fields.dec = cp437ToUtf8(recordDeclinationText(record));
    fields.raDegrees = record.rightAscensionMinutes / 4.0;  // a minute of time is a quarter degree
    fields.decDegrees = record.declinationArcMinutes / 60.0;
    return fields;
}

}  // namespace

std::string formatTable(const StrContents& contents, std::string_view title) {
    // Rows are laid out in CP437, where one byte is one column, and converted line by line
    // (a line feed is a glyph in CP437, so it must stay outside the conversion).
    std::string out = std::string(title) + ": " + std::to_string(contents.records.size()) +
                      (contents.records.size() == 1 ? " record\n" : " records\n");
    for (const auto& line : contents.description) {
        const std::string text = trimmedRight(line);
        out += text.empty() ? "\n" : "  " + cp437ToUtf8(text) + "\n";
    }
    out += "\n";

    const StrTimes times = recordTimes(contents);
    const std::string labelTitle = std::string("Label (dates ") + timeScaleName(times.scale) + ")";
    std::size_t labelWidth = labelTitle.size();
    for (const auto& record : contents.records) labelWidth = std::max(labelWidth, record.label.size());
    constexpr std::size_t VALUE_WIDTH = 9, ANGLE_WIDTH = 12;
    // A file with a schedule says the time of each record after its label.
    out += leftAligned(labelTitle, labelWidth) + (times.scheduled ? "  Time " : "") + "  " +
           rightAligned("Mag/Phase", VALUE_WIDTH) + "  " + leftAligned("RA", ANGLE_WIDTH) + "  " +
           leftAligned("Dec", ANGLE_WIDTH) + "  Code\n";
    for (std::size_t i = 0; i < contents.records.size(); ++i) {
        const StrRecord& record = contents.records[i];
        char time[16] = "";
        if (times.scheduled)
            std::snprintf(time, sizeof time, "  %02d:%02d", times.instants[i].hour, times.instants[i].minute);
        std::string row = leftAligned(record.label, labelWidth) + time + "  " + rightAligned(valueText(record), VALUE_WIDTH) +
                          "  " + leftAligned(recordRightAscensionText(record), ANGLE_WIDTH) + "  " +
                          leftAligned(recordDeclinationText(record), ANGLE_WIDTH) + "  " +
                          rightAligned(std::to_string(record.objectCode), 4);
        const std::string object = objectCodeName(record.objectCode);
        if (!object.empty()) row += " " + object;
        out += cp437ToUtf8(row) + "\n";
    }
    return out;
}

std::string formatCsv(const StrContents& contents) {
    const StrTimes times = recordTimes(contents);
    // A file with a schedule gives each record's instant, in the file's scale.
    std::string out = std::string("label,name,date,") +
                      (times.scheduled ? std::string("instant_") + (times.scale == StrTimeScale::UT ? "ut," : "tt,") : "") +
                      "object_code,object,magnitude,phase,ra,dec,ra_deg,dec_deg\n";
    for (std::size_t i = 0; i < contents.records.size(); ++i) {
        const RecordFields f = recordFields(contents.records[i]);
        out += csvText(f.label) + "," + csvText(f.name) + "," + csvText(f.date) + "," +
               (times.scheduled ? isoInstantText(times.instants[i]) + "," : "") + f.code + "," +
               csvText(f.object) + "," + f.magnitude + "," + f.phase + "," + csvText(f.ra) + "," + csvText(f.dec) +
               "," + exactNumber(f.raDegrees) + "," + exactNumber(f.decDegrees) + "\n";
    }
    return out;
}

std::string formatJson(const StrContents& contents) {
    std::string out = "{\n  \"description\": [";
    for (std::size_t i = 0; i < contents.description.size(); ++i)
        out += (i ? ", " : "") + jsonString(cp437ToUtf8(contents.description[i]));
    const StrTimes times = recordTimes(contents);
    out += "],\n  \"time_scale\": ";
    out += jsonString(timeScaleName(times.scale));
    out += ",\n  \"records\": [";
    for (std::size_t i = 0; i < contents.records.size(); ++i) {
        const StrRecord& record = contents.records[i];
        const RecordFields f = recordFields(record);
        out += i ? ",\n" : "\n";
        out += "    {\"label\": " + jsonString(f.label) + ", \"name\": " + jsonString(f.name) +
               ", \"date\": " + jsonString(f.date) +
               (times.scheduled ? ", \"instant\": " + jsonString(isoInstantText(times.instants[i])) : "") +
               ", \"object_code\": " + f.code +
               ", \"object\": " + jsonString(f.object) +
               ", \"magnitude\": " + (f.moon ? "null" : jsonNumber(record.magnitude)) +
               ", \"phase\": " + (f.moon ? jsonNumber(record.magnitude) : "null") + ", \"ra\": " + jsonString(f.ra) +
               ", \"dec\": " + jsonString(f.dec) + ", \"ra_deg\": " + jsonNumber(f.raDegrees) +
               ", \"dec_deg\": " + jsonNumber(f.decDegrees) + "}";
    }
    out += contents.records.empty() ? "]\n}\n" : "\n  ]\n}\n";
    return out;
}

}  // namespace strtools
