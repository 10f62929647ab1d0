/*
 * Divides GLib's microsecond wall clock into Unix seconds, so 1500000 gives 1.5.
 */
#include "gtk/backends/system_clock.h"

#include <glib.h>

namespace brevalon::gtk {

double SystemClock::now() const {
    return static_cast<double>(g_get_real_time()) / G_USEC_PER_SEC;
}

}  // namespace brevalon::gtk
