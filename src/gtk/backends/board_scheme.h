#pragma once

#include <filesystem>
#include <map>

#include <webkit/webkit.h>

namespace brevalon::gtk {

// Serves brevalon-board://board/<file> from the current board directory of the web view
// that asks (the directory of the page file it last loaded): only regular files directly
// inside it, never anything reached through "..", a subdirectory or a symlink leading out.
// Every answer carries the board's Content-Security-Policy. Main thread only.
class BoardScheme {
public:
    // Registers the scheme on context, once; the scheme must outlive the context's views.
    explicit BoardScheme(WebKitWebContext* context);
    BoardScheme(const BoardScheme&) = delete;
    BoardScheme& operator=(const BoardScheme&) = delete;

    void setDirectory(WebKitWebView* view, std::filesystem::path directory);
    void forget(WebKitWebView* view);

private:
    static void handle(WebKitURISchemeRequest* request, gpointer self);
    void answer(WebKitURISchemeRequest* request);

    std::map<WebKitWebView*, std::filesystem::path> m_directories;
};

}  // namespace brevalon::gtk
