#pragma once

#include <functional>
#include <memory>
#include <string>

#include <adwaita.h>

#include "base/json.h"
#include "base/observable.h"

namespace brevalon {
class AIKeyStore;
class BoardHost;
class CurrentBoard;
class Haptics;
class HotUpdate;
class MainQueue;
class NativeStore;
class NotificationCenter;
class ThemeLibrary;
class UrlOpener;
class WebViewCoordinator;
}  // namespace brevalon

namespace brevalon::gtk {

class BoardEngine;
class WebKitBoardView;

// Draws one board host: a header bar titled "Brevalon 岫文" with the board's menu, the board
// page's web view, and the toast over the top edge. Each one has its own web view and
// coordinator, and the newest one made is the current board. The page comes from the hot
// update engine and is loaded again whenever the host's reload token changes.
class BoardHostView {
public:
    // What every board host uses, from the composition.
    struct Context {
        BoardEngine& engine;
        UrlOpener& opener;
        Haptics& haptics;
        MainQueue& queue;
        NotificationCenter& center;
        CurrentBoard& board;
        ThemeLibrary& library;
        std::shared_ptr<NativeStore> store;
        std::shared_ptr<AIKeyStore> keys;
        HotUpdate& hot;
    };

    // switcherStack: the tabs' view stack, for the header's view switcher on wide windows;
    // null for the full-screen host, which has no tabs.
    BoardHostView(Context context, AdwViewStack* switcherStack);
    ~BoardHostView();
    BoardHostView(const BoardHostView&) = delete;
    BoardHostView& operator=(const BoardHostView&) = delete;

    GtkWidget* widget() const { return m_root; }
    const std::shared_ptr<WebKitBoardView>& board() const { return m_board; }
    // The header's view switcher title (null without tabs): it says when the switcher
    // fits in the header.
    AdwViewSwitcherTitle* switcherTitle() const { return m_switcherTitle; }
    void addMessageObserver(std::function<void(const Json&)> observer);
    bool toastShown() const;
    std::string toastText() const;

private:
    void update();
    void loadPage();
    GtkWidget* makeHeader(AdwViewStack* switcherStack);
    GtkWidget* makeToast();
    GtkWidget* menuButton();

    HotUpdate& m_hot;
    std::unique_ptr<BoardHost> m_host;
    std::shared_ptr<WebViewCoordinator> m_coordinator;
    std::shared_ptr<WebKitBoardView> m_board;
    GtkWidget* m_root = nullptr;
    GtkWidget* m_toast = nullptr;
    GtkWidget* m_toastLabel = nullptr;
    AdwViewSwitcherTitle* m_switcherTitle = nullptr;
    Subscription m_changes;
};

}  // namespace brevalon::gtk
