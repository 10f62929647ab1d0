#pragma once

#include "platform/local_calendar.h"

namespace brevalon::gtk {

// The system's time zone through GLib's GDateTime (its zone database, daylight saving
// included). A time the clocks skip moves forward past the gap; a repeated time reads as
// standard time.
class GlibLocalCalendar : public LocalCalendar {
public:
    LocalDate dateAt(double instant) const override;
    double instantOf(LocalDate date, int minuteOfDay) const override;
};

}  // namespace brevalon::gtk
