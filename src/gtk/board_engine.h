#pragma once

#include <filesystem>

#include <webkit/webkit.h>

#include "gtk/board_scheme.h"

namespace brevalon::gtk {

// The web engine state every board view of the process shares: one web context with the
// board scheme, and one network session whose persistent data (local storage, IndexedDB,
// cookies) sits under the app-support root and whose cache sits under the app's caches
// directory, so the storage screen's cache measure includes it. One per process.
class BoardEngine {
public:
    BoardEngine(const std::filesystem::path& dataDirectory, const std::filesystem::path& cacheDirectory);
    ~BoardEngine();
    BoardEngine(const BoardEngine&) = delete;
    BoardEngine& operator=(const BoardEngine&) = delete;

    WebKitWebContext* context() const { return m_context; }
    WebKitNetworkSession* session() const { return m_session; }
    BoardScheme& scheme() { return m_scheme; }

    // Has the engine start its network process now rather than at the first page load: made
    // before the toolkit starts, it then starts alongside it.
    void startNetworkProcess();

private:
    WebKitWebContext* m_context;
    WebKitNetworkSession* m_session;
    BoardScheme m_scheme;
};

}  // namespace brevalon::gtk
