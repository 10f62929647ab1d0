#include "gtk/backends/webkit_website_data.h"

namespace brevalon::gtk {

namespace {

constexpr auto removedTypes = static_cast<WebKitWebsiteDataTypes>(
    WEBKIT_WEBSITE_DATA_DISK_CACHE | WEBKIT_WEBSITE_DATA_MEMORY_CACHE | WEBKIT_WEBSITE_DATA_COOKIES |
    WEBKIT_WEBSITE_DATA_LOCAL_STORAGE | WEBKIT_WEBSITE_DATA_SESSION_STORAGE | WEBKIT_WEBSITE_DATA_INDEXEDDB_DATABASES);

void finished(GObject* manager, GAsyncResult* result, gpointer data) {
    std::unique_ptr<std::function<void()>> completion(static_cast<std::function<void()>*>(data));
    // Nothing is reported either way: the storage screen measures again whatever happened.
    webkit_website_data_manager_clear_finish(WEBKIT_WEBSITE_DATA_MANAGER(manager), result, nullptr);
    if (*completion) (*completion)();
}

}  // namespace

WebKitWebsiteData::WebKitWebsiteData(WebKitNetworkSession* session)
    : m_session(WEBKIT_NETWORK_SESSION(g_object_ref(session))) {}

WebKitWebsiteData::~WebKitWebsiteData() {
    g_object_unref(m_session);
}

// A timespan of 0 clears everything, whenever it was stored. The completion arrives on the
// main context, which is the main queue.
void WebKitWebsiteData::removeAll(std::function<void()> completion) {
    WebKitWebsiteDataManager* manager = webkit_network_session_get_website_data_manager(m_session);
    webkit_website_data_manager_clear(manager, removedTypes, 0, nullptr, &finished,
                                      new std::function<void()>(std::move(completion)));
}

}  // namespace brevalon::gtk
