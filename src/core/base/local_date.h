#pragma once

#include <compare>
#include <optional>
#include <string>
#include <string_view>

namespace brevalon {

// A day of the proleptic Gregorian calendar, as people write it where they live: no time,
// no zone. The board page writes due dates this way ("2026-12-17").
struct LocalDate {
    int year = 1970;
    int month = 1;  // 1…12
    int day = 1;    // 1…31

    // Exactly "YYYY-MM-DD" naming a real day (so "2026-02-30" and "2026-2-3" are not dates).
    static std::optional<LocalDate> parse(std::string_view text);
    // Days since 1970-01-01 and back; any int count is allowed.
    static LocalDate fromDayNumber(long long days);
    long long dayNumber() const;

    std::string text() const;  // "YYYY-MM-DD"
    LocalDate addingDays(long long days) const { return fromDayNumber(dayNumber() + days); }

    auto operator<=>(const LocalDate&) const = default;
};

}  // namespace brevalon
