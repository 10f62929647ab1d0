#include "gtk/backends/gio_url_opener.h"

#include <gio/gio.h>

namespace brevalon::gtk {

namespace {

void launched(GObject*, GAsyncResult* result, gpointer) {
    // A missing handler is not the app's failure to report; the page simply stays as it was.
    g_app_info_launch_default_for_uri_finish(result, nullptr);
}

}  // namespace

void GioUrlOpener::open(const std::string& url) {
    g_app_info_launch_default_for_uri_async(url.c_str(), nullptr, nullptr, &launched, nullptr);
}

}  // namespace brevalon::gtk
