#pragma once

#include <filesystem>

#include <webkit/webkit.h>

#include "gtk/backends/board_scheme.h"

namespace brevalon::gtk {

// The web engine state every board view of the process shares: one web context with the
// board scheme, and one network session whose persistent data (local storage, IndexedDB,
// cookies) sits under the app-support root and whose cache sits under the app's caches
// directory, so the storage screen's cache measure includes it. One per process.
class BoardEngine {
public:
    // softwareRendering: the screen is drawn without a GPU (LaunchEnvironment).
    BoardEngine(const std::filesystem::path& dataDirectory, const std::filesystem::path& cacheDirectory,
                bool softwareRendering);
    ~BoardEngine();
    BoardEngine(const BoardEngine&) = delete;
    BoardEngine& operator=(const BoardEngine&) = delete;

    WebKitWebContext* context() const { return m_context; }
    WebKitNetworkSession* session() const { return m_session; }
    BoardScheme& scheme() { return m_scheme; }
    // With software GL the engine's accelerated path paints the first frame far later.
    bool softwareRendering() const { return m_softwareRendering; }

    // Has the engine start its network process now rather than at the first page load: made
    // before the toolkit starts, it then starts alongside it.
    void startNetworkProcess();

private:
    WebKitWebContext* m_context;
    WebKitNetworkSession* m_session;
    BoardScheme m_scheme;
    bool m_softwareRendering;
};

}  // namespace brevalon::gtk
