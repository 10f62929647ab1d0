#pragma once

#include <filesystem>
#include <map>
#include <memory>

#include <webkit/webkit.h>

namespace brevalon::gtk {

// Serves brevalon-board://board/<file> from the current board directory of the web view
// that asks (the directory of the page file it last loaded): only regular files directly
// inside it, never anything reached through "..", a subdirectory or a symlink leading out.
// Every answer carries the board's Content-Security-Policy. Main thread only.
class BoardScheme {
public:
    // Registers the scheme on context, once. Views the context still has after this is gone
    // (their teardown comes later than ours) are answered "not found".
    explicit BoardScheme(WebKitWebContext* context);
    ~BoardScheme();
    BoardScheme(const BoardScheme&) = delete;
    BoardScheme& operator=(const BoardScheme&) = delete;

    void setDirectory(WebKitWebView* view, std::filesystem::path directory);
    void forget(WebKitWebView* view);

private:
    using Directories = std::map<WebKitWebView*, std::filesystem::path>;
    static void answer(WebKitURISchemeRequest* request, const Directories& directories);

    // Shared with the context's registration, which the engine cannot undo and which lives as
    // long as the context does.
    std::shared_ptr<Directories> m_directories = std::make_shared<Directories>();
};

}  // namespace brevalon::gtk
