/*
 * Creates the web context and network session and releases both references at the end. The context
 * has to come first, because the scheme is constructed on it.
 */
#include "gtk/board_engine.h"

namespace brevalon::gtk {

BoardEngine::BoardEngine(const std::filesystem::path& dataDirectory, const std::filesystem::path& cacheDirectory,
                         bool softwareRendering)
    : m_context(webkit_web_context_new()),
      m_session(webkit_network_session_new(dataDirectory.c_str(), cacheDirectory.c_str())),
      m_scheme(m_context),
      m_softwareRendering(softwareRendering) {}

BoardEngine::~BoardEngine() {
    g_object_unref(m_session);
    g_object_unref(m_context);
}

}  // namespace brevalon::gtk
