#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <webkit/webkit.h>

#include "gtk/backends/board_navigation_policy.h"
#include "platform/web_view.h"

namespace brevalon {
class UrlOpener;
}  // namespace brevalon

namespace brevalon::gtk {

class BoardEngine;

// The board page's web view: a WebKitWebView on the process's board engine, with the
// script-message handler "brevalon". It reports the page's messages (only while the main frame
// shows a board URL; anything else posting to the handler is dropped), the end of each load,
// and the web process's crashes and silences to the board session. Always held by a
// shared_ptr (the session's coordinator holds it weakly).
class WebKitBoardView : public WebView {
public:
    static std::shared_ptr<WebKitBoardView> create(BoardEngine& engine, UrlOpener& opener);
    WebKitBoardView(BoardEngine& engine, UrlOpener& opener);
    ~WebKitBoardView() override;
    WebKitBoardView(const WebKitBoardView&) = delete;
    WebKitBoardView& operator=(const WebKitBoardView&) = delete;

    void setEvents(Events events) override { m_events = std::move(events); }
    void evaluateScript(const std::string& script) override;
    void loadBoard(const std::filesystem::path& pageFile) override;
    void terminateWebProcess() override;
    void takePicture(std::function<void(std::optional<Picture>)> done) override;

    WebKitWebView* webView() const { return m_view; }
    GtkWidget* widget() const { return GTK_WIDGET(m_view); }

private:
    static void onScriptMessage(WebKitUserContentManager* manager, JSCValue* value, gpointer self);
    static void onProcessTerminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason, gpointer self);
    static void onLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer self);
    static void onResponsiveness(WebKitWebView* view, GParamSpec* property, gpointer self);
    void receive(JSCValue* value);

    std::weak_ptr<WebKitBoardView> m_self;
    BoardEngine& m_engine;
    WebKitUserContentManager* m_contentManager;
    WebKitWebView* m_view;
    std::unique_ptr<BoardNavigationPolicy> m_policy;
    Events m_events;
};

}  // namespace brevalon::gtk
