#include "gtk/backends/board_engine.h"

namespace brevalon::gtk {

BoardEngine::BoardEngine(const std::filesystem::path& dataDirectory, const std::filesystem::path& cacheDirectory,
                         bool softwareRendering)
    : m_context(webkit_web_context_new()),
      m_session(webkit_network_session_new(dataDirectory.c_str(), cacheDirectory.c_str())),
      m_scheme(m_context),
      m_softwareRendering(softwareRendering) {}

// The engine has no call that only starts the process; asking what data it keeps is the least
// that needs it (a list of the origins with cookies, read and dropped).
void BoardEngine::startNetworkProcess() {
    webkit_website_data_manager_fetch(
        webkit_network_session_get_website_data_manager(m_session), WEBKIT_WEBSITE_DATA_COOKIES, nullptr,
        +[](GObject* manager, GAsyncResult* result, gpointer) {
            GList* found =
                webkit_website_data_manager_fetch_finish(WEBKIT_WEBSITE_DATA_MANAGER(manager), result, nullptr);
            g_list_free_full(found, reinterpret_cast<GDestroyNotify>(webkit_website_data_unref));
        },
        nullptr);
}

BoardEngine::~BoardEngine() {
    g_object_unref(m_session);
    g_object_unref(m_context);
}

}  // namespace brevalon::gtk
