/*
 * Matches a date backwards from the label's last character, since names may themselves hold blanks
 * or digits. Each part found fixes where the next is sought, and any mismatch returns the whole
 * label as the name, with no date.
 */
#include "tools/strread/StrLabel.h"

#include <array>

namespace strtools {

namespace {

constexpr std::array<std::string_view, 12> MONTHS = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

LabelParts splitLabel(std::string_view label) {
    LabelParts parts;
    parts.name = std::string(label);

    // From the end: year (1 to 4 digits), blank, month, blank, day (1 or 2 digits), at least one blank.
    std::size_t end = label.size();
    std::size_t yearStart = end;
    while (yearStart > 0 && isDigit(label[yearStart - 1]) && end - yearStart < 4) --yearStart;
    // The lower bound keeps the unsigned subtraction of 4 below from wrapping. A five-digit number
    // fails here, because a digit precedes the four taken.
    if (yearStart == end || yearStart < 6 || label[yearStart - 1] != ' ') return parts;
    const std::size_t monthStart = yearStart - 4;
    const std::string_view monthText = label.substr(monthStart, 3);
    int month = 0;
    for (std::size_t m = 0; m < MONTHS.size(); ++m)
        if (MONTHS[m] == monthText) month = static_cast<int>(m) + 1;
    if (month == 0 || monthStart < 2 || label[monthStart - 1] != ' ') return parts;
    std::size_t dayStart = monthStart - 1;
    while (dayStart > 0 && isDigit(label[dayStart - 1]) && monthStart - 1 - dayStart < 2) --dayStart;
    // For "Mars   1 Jan 1995", yearStart is 13, monthStart 9 and dayStart 7, giving one day digit.
    const std::size_t dayDigits = monthStart - 1 - dayStart;
    if (dayDigits == 0 || dayStart == 0 || label[dayStart - 1] != ' ') return parts;

    int day = 0;
    for (std::size_t i = dayStart; i < monthStart - 1; ++i) day = day * 10 + (label[i] - '0');
    int year = 0;
    for (std::size_t i = yearStart; i < end; ++i) year = year * 10 + (label[i] - '0');
    if (day < 1 || day > 31) return parts;

    // Strips all padding before the day; a label holding only blanks before its date gets an empty
    // name.
    std::size_t nameEnd = dayStart;
    while (nameEnd > 0 && label[nameEnd - 1] == ' ') --nameEnd;
    parts.name = std::string(label.substr(0, nameEnd));
    parts.date = std::string(label.substr(dayStart));
    parts.day = day;
    parts.month = month;
    parts.year = year;
    return parts;
}

}  // namespace strtools
