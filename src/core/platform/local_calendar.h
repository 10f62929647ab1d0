#pragma once

#include "base/local_date.h"

namespace brevalon {

// The calendar where the user lives: the system's time zone, daylight saving included.
// Instants are seconds since 1970-01-01 UTC, as Clock gives them.
class LocalCalendar {
public:
    virtual ~LocalCalendar() = default;

    // The local date at an instant.
    virtual LocalDate dateAt(double instant) const = 0;
    // The instant the local clock reads minuteOfDay (0…1439) on date. A time the clocks skip
    // (spring forward) gives an instant just after the gap; a time that happens twice (fall
    // back) gives one of its two instants.
    virtual double instantOf(LocalDate date, int minuteOfDay) const = 0;
};

}  // namespace brevalon
