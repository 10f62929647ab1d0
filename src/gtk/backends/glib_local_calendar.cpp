/*
 * Converts between Unix seconds and local calendar dates through GDateTime, falling back to plain
 * UTC day arithmetic where GLib returns no time.
 */
#include "gtk/backends/glib_local_calendar.h"

#include <glib.h>

#include <cmath>

namespace brevalon::gtk {

LocalDate GlibLocalCalendar::dateAt(double instant) const {
    // Rounding down keeps instants before 1970 on their day: -0.5 becomes -1, the last second of
    // 1969 in UTC, where a bare cast would give 0.
    GDateTime* time = g_date_time_new_from_unix_local(static_cast<gint64>(std::floor(instant)));
    if (!time) return LocalDate::fromDayNumber(static_cast<long long>(std::floor(instant / 86400.0)));
    LocalDate date{g_date_time_get_year(time), g_date_time_get_month(time), g_date_time_get_day_of_month(time)};
    g_date_time_unref(time);
    return date;
}

double GlibLocalCalendar::instantOf(LocalDate date, int minuteOfDay) const {
    GTimeZone* zone = g_time_zone_new_local();
    // A minuteOfDay of 570 becomes 9:30.
    GDateTime* time = g_date_time_new(zone, date.year, date.month, date.day, minuteOfDay / 60, minuteOfDay % 60, 0);
    g_time_zone_unref(zone);
    // Out of GDateTime's range (years 1…9999): as if the zone were UTC.
    if (!time) return static_cast<double>(date.dayNumber()) * 86400.0 + minuteOfDay * 60.0;
    double instant = static_cast<double>(g_date_time_to_unix(time));
    g_date_time_unref(time);
    return instant;
}

}  // namespace brevalon::gtk
