#include "shell/ObserverOptions.h"

#include "astro/Calendar.h"

namespace {

bool digitsOf(std::string_view text, std::size_t count, int& value) {
    if (text.size() != count) return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return true;
}

bool julianCalendar(int year, int month, int day) {
    return year < 1582 || (year == 1582 && (month < 10 || (month == 10 && day < 15)));
}

int daysInMonth(int year, int month) {
    static constexpr int DAYS[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month != 2) return DAYS[month - 1];
    const bool leap = julianCalendar(year, 2, 1) ? year % 4 == 0
                                                   : (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return leap ? 29 : 28;
}

}  // namespace

std::optional<DateText> readDateText(std::string_view text, bool monthAllowed) {
    DateText date;
    // YYYY-MM, YYYY-MM-DD, then T or a blank and HH:MM.
    if (text.size() < 7 || text[4] != '-') return std::nullopt;
    if (!digitsOf(text.substr(0, 4), 4, date.year) || !digitsOf(text.substr(5, 2), 2, date.month)) return std::nullopt;
    if (date.year < 1 || date.month < 1 || date.month > 12) return std::nullopt;
    if (text.size() == 7) {
        if (!monthAllowed) return std::nullopt;
        date.wholeMonth = true;
        return date;
    }
    if (text.size() < 10 || text[7] != '-' || !digitsOf(text.substr(8, 2), 2, date.day)) return std::nullopt;
    if (date.day < 1 || date.day > daysInMonth(date.year, date.month)) return std::nullopt;
    if (date.year == 1582 && date.month == 10 && date.day > 4 && date.day < 15) return std::nullopt;
    if (text.size() == 10) return date;
    if (text.size() != 16 || (text[10] != 'T' && text[10] != ' ') || text[13] != ':') return std::nullopt;
    if (!digitsOf(text.substr(11, 2), 2, date.hour) || !digitsOf(text.substr(14, 2), 2, date.minute))
        return std::nullopt;
    if (date.hour > 23 || date.minute > 59) return std::nullopt;
    date.hasTime = true;
    return date;
}

double julianDateOf(const DateText& date) {
    return julianDateAtMinute(
        julianDay({static_cast<std::int16_t>(date.year), static_cast<std::int16_t>(date.month), static_cast<double>(date.day)}),
        date.hour * 60 + date.minute);
}

double julianDateAtMinute(double midnight, long long minutes) {
    // Whole days go to the midnight, which stays exact; the rest is one
    // division, the same for the same time of day whatever the day.
    const long long days = minutes >= 0 ? minutes / 1440 : -((-minutes + 1439) / 1440);
    return (midnight + static_cast<double>(days)) + static_cast<double>(minutes - days * 1440) / 1440.0;
}

std::optional<double> readStep(std::string_view text) {
    if (text.size() < 2 || text.size() > 8) return std::nullopt;
    int count = 0;
    for (char c : text.substr(0, text.size() - 1)) {
        if (c < '0' || c > '9') return std::nullopt;
        count = count * 10 + (c - '0');
    }
    if (count < 1) return std::nullopt;
    switch (text.back()) {
        case 'd': return static_cast<double>(count);
        case 'h': return count / 24.0;
        case 'm': return count / 1440.0;
        default: return std::nullopt;
    }
}

std::optional<TimeScale> readTimeScale(std::string_view text) {
    if (text == "TT" || text == "tt") return TimeScale::TT;
    if (text == "UT" || text == "ut") return TimeScale::UT;
    return std::nullopt;
}
