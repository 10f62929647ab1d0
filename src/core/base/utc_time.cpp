/*
 * Converts between timestamp text and seconds by splitting an instant into a day number, which
 * LocalDate maps to and from a calendar date, and a second within that day.
 */
#include "base/utc_time.h"

#include <cstdio>

#include "base/local_date.h"

namespace brevalon {

namespace {

constexpr std::int64_t secondsPerDay = 86400;

// Gives -1 for a non-digit, which the caller's range checks refuse. The caller must ensure that at
// + 1 is inside text.
int twoDigits(std::string_view text, std::size_t at) {
    char a = text[at], b = text[at + 1];
    if (a < '0' || a > '9' || b < '0' || b > '9') return -1;
    return (a - '0') * 10 + (b - '0');
}

}  // namespace

std::optional<std::int64_t> parseUtcTimestamp(std::string_view text) {
    // YYYY-MM-DDTHH:MM:SSZ
    if (text.size() != 20 || text[10] != 'T' || text[13] != ':' || text[16] != ':' || text[19] != 'Z')
        return std::nullopt;
    auto date = LocalDate::parse(text.substr(0, 10));
    int hour = twoDigits(text, 11), minute = twoDigits(text, 14), second = twoDigits(text, 17);
    if (!date || hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) return std::nullopt;
    // "1970-01-02T01:00:05Z" gives 86400 + 3600 + 5 = 90005.
    return date->dayNumber() * secondsPerDay + hour * 3600 + minute * 60 + second;
}

std::optional<std::string> formatUtcTimestamp(std::int64_t seconds) {
    // Floor division, so instants before 1970 land on their own day.
    std::int64_t days = seconds / secondsPerDay - (seconds % secondsPerDay < 0 ? 1 : 0);
    // For seconds = -1, days is -1 and within is 86399, written as 1969-12-31T23:59:59Z.
    std::int64_t within = seconds - days * secondsPerDay;
    // Checked on the day number, before any date is built from it.
    if (days < LocalDate{1, 1, 1}.dayNumber() || days > LocalDate{9999, 12, 31}.dayNumber()) return std::nullopt;
    LocalDate date = LocalDate::fromDayNumber(days);
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%sT%02d:%02d:%02dZ", date.text().c_str(), static_cast<int>(within / 3600),
                  static_cast<int>(within % 3600 / 60), static_cast<int>(within % 60));
    return std::string(buffer);
}

}  // namespace brevalon
