#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <webkit/webkit.h>

#include "base/json.h"
#include "gtk/board_navigation_policy.h"
#include "platform/web_view.h"

namespace brevalon {
class UrlOpener;
class WebViewCoordinator;
}  // namespace brevalon

namespace brevalon::gtk {

class BoardEngine;

// The board page's web view: a WebKitWebView on the process's board engine, with the
// script-message handler "brevalon" feeding its coordinator. Messages are answered only
// while the main frame shows a board URL; anything else posting to the handler is dropped.
// Always held by a shared_ptr (the coordinator holds it weakly).
class WebKitBoardView : public WebView {
public:
    using MessageObserver = std::function<void(const Json& body)>;

    // Makes the view and points the coordinator's `web` at it.
    static std::shared_ptr<WebKitBoardView> create(BoardEngine& engine, UrlOpener& opener,
                                                   std::shared_ptr<WebViewCoordinator> coordinator);
    WebKitBoardView(BoardEngine& engine, UrlOpener& opener, std::shared_ptr<WebViewCoordinator> coordinator);
    ~WebKitBoardView() override;
    WebKitBoardView(const WebKitBoardView&) = delete;
    WebKitBoardView& operator=(const WebKitBoardView&) = delete;

    void evaluateScript(const std::string& script) override;
    void loadBoard(const std::filesystem::path& pageFile) override;

    WebKitWebView* webView() const { return m_view; }
    GtkWidget* widget() const { return GTK_WIDGET(m_view); }
    const std::shared_ptr<WebViewCoordinator>& coordinator() const { return m_coordinator; }

    // Called after the coordinator has handled each message it was given, in order, while the
    // view lives; a "storeSet" comes without its value, which has moved into the store.
    void addMessageObserver(MessageObserver observer) { m_observers.push_back(std::move(observer)); }
    // Called when the view's web process ends without being asked to (a crash, the memory limit).
    void setProcessEndedObserver(std::function<void()> observer) { m_processEnded = std::move(observer); }

    // With software GL the engine's accelerated path paints the first frame far later.
    static bool softwareRendering();

private:
    static void onScriptMessage(WebKitUserContentManager* manager, JSCValue* value, gpointer self);
    static void onProcessTerminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason, gpointer self);
    void receive(JSCValue* value);

    std::weak_ptr<WebKitBoardView> m_self;
    BoardEngine& m_engine;
    std::shared_ptr<WebViewCoordinator> m_coordinator;
    WebKitUserContentManager* m_contentManager;
    WebKitWebView* m_view;
    std::unique_ptr<BoardNavigationPolicy> m_policy;
    std::vector<MessageObserver> m_observers;
    std::function<void()> m_processEnded;
};

}  // namespace brevalon::gtk
