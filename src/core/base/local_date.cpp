/*
 * Converts dates between YYYY-MM-DD text, year, month and day fields, and a serial day number in
 * which 1970-01-01 is 0. Only parse() checks ranges; the other conversions compute on what they
 * are given.
 */
#include "base/local_date.h"

#include <cstdio>

namespace brevalon {

namespace {

bool isLeap(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysInMonth(int year, int month) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeap(year) ? 29 : days[month - 1];
}

// Gives -1 at a non-digit, which the caller's lower bounds reject. The range must lie inside text.
int digits(std::string_view text, std::size_t from, std::size_t count) {
    int value = 0;
    for (std::size_t i = from; i < from + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

}  // namespace

std::optional<LocalDate> LocalDate::parse(std::string_view text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    int year = digits(text, 0, 4), month = digits(text, 5, 2), day = digits(text, 8, 2);
    // The month is checked before daysInMonth() uses it as an index. 2024-02-29 passes and
    // 2023-02-29 fails.
    if (year < 1 || month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month)) return std::nullopt;
    return LocalDate{year, month, day};
}

// The civil-calendar day count of H. Hinnant's date algorithms: eras of 400 years starting
// on 1 March, so the leap day falls at the end of each year.
long long LocalDate::dayNumber() const {
    long long y = year - (month <= 2 ? 1 : 0);
    long long era = (y >= 0 ? y : y - 399) / 400;
    long long yearOfEra = y - era * 400;
    // Counts from 1 March: for 1 May, (153 * 2 + 2) / 5 = 61, the days of March and April.
    long long dayOfYear = (153LL * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    long long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

LocalDate LocalDate::fromDayNumber(long long days) {
    days += 719468;
    // Division truncates toward zero, so negative values are shifted to round down: -1 belongs to
    // era -1, day 146096.
    long long era = (days >= 0 ? days : days - 146096) / 146097;
    long long dayOfEra = days - era * 146097;
    // Takes out the leap days first: day 1460, a 29 February, gives 1459 / 365 = 3 and stays in
    // its year.
    long long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    long long mp = (5 * dayOfYear + 2) / 153;
    int day = static_cast<int>(dayOfYear - (153 * mp + 2) / 5 + 1);
    // mp counts months from March, so 10 and 11 are January and February of the next calendar
    // year.
    int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    int year = static_cast<int>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
    return LocalDate{year, month, day};
}

std::string LocalDate::text() const {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", year, month, day);
    return buffer;
}

}  // namespace brevalon
