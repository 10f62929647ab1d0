#pragma once

#include <cmath>
#include <optional>

#include "platform/local_calendar.h"

namespace brevalon::fakes {

// A time zone at a fixed offset from UTC, with at most one change of offset (a daylight
// saving switch) at a given instant.
class FakeLocalCalendar : public LocalCalendar {
public:
    explicit FakeLocalCalendar(double offsetSeconds = 8 * 3600.0) : offset(offsetSeconds) {}

    double offset;                   // before the change
    std::optional<double> changeAt;  // the instant the offset changes
    double offsetAfter = 0;          // from changeAt on

    double offsetAt(double instant) const { return changeAt && instant >= *changeAt ? offsetAfter : offset; }

    LocalDate dateAt(double instant) const override {
        return LocalDate::fromDayNumber(static_cast<long long>(std::floor((instant + offsetAt(instant)) / 86400.0)));
    }
    double instantOf(LocalDate date, int minuteOfDay) const override {
        double wall = static_cast<double>(date.dayNumber()) * 86400.0 + minuteOfDay * 60.0;
        double before = wall - offset;
        if (!changeAt || before < *changeAt) return before;  // the first reading of this wall time
        double after = wall - offsetAfter;
        return after >= *changeAt ? after : before;  // in the gap: as if the old offset still held
    }
};

}  // namespace brevalon::fakes
