#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/observable.h"
#include "board/board_host.h"
#include "board/web_view_coordinator.h"

namespace brevalon {

class BoardSnapshot;
class CurrentBoard;
class Haptics;
class HotUpdate;
class MainQueue;
class NativeStore;
class NotificationCenter;
class PageMessages;
class WebView;

// One board page on screen, everything but its drawing: the web view the platform made, the
// bridge's coordinator behind it, the host state the view draws (the toast, the reloads, the
// notice while the store cannot save), and the reports the update engine judges each load of a
// downloaded page by. Made by the composition; the platform's view only draws it. The newest
// session made is the current board. Main thread only.
class BoardSession : public std::enable_shared_from_this<BoardSession> {
public:
    struct Dependencies {
        MainQueue& queue;
        Worker& worker;
        NotificationCenter& center;
        CurrentBoard& board;
        HotUpdate& hot;
        Haptics& haptics;
        std::shared_ptr<NativeStore> store;
        WebViewCoordinator::PageAnswers answers;
        // The active pack in its pretty JSON form, when there is one.
        std::function<std::optional<std::string>()> activePackJson;
        // Where each message goes after the bridge has handled it.
        const PageMessages& messages;
        // Keeps the board's last look and gives the picture to show until "ready"; may be null.
        BoardSnapshot* snapshot = nullptr;
    };

    // Wires the view's reports and loads the page.
    static std::shared_ptr<BoardSession> create(Dependencies dependencies, std::shared_ptr<WebView> view);
    ~BoardSession();
    BoardSession(const BoardSession&) = delete;
    BoardSession& operator=(const BoardSession&) = delete;

    BoardHost& host() { return *m_host; }
    const std::shared_ptr<WebViewCoordinator>& coordinator() const { return m_coordinator; }

    // The reports of the view's engine, as the view delivers them.
    void messageReceived(std::string jsonText);
    void documentLoaded();
    void processEnded();
    void responsivenessChanged(bool responsive);
    // A picture of the board as it is, when its page is up (the app goes to the background or
    // ends). done, when given, runs once that is over, at once when there is nothing to picture.
    void keepSnapshot(std::function<void()> done = {});
    // The page's looks changed outside it (the platform turned dark or light): pictured anew
    // once it settles.
    void appearanceChanged();

    BoardSession(Dependencies dependencies, std::shared_ptr<WebView> view);  // use create()

private:
    void start();
    void loadIfNeeded();
    void handled(const PageMessage& message);
    void showSaveNotice();

    Dependencies m_deps;
    std::shared_ptr<WebView> m_view;
    std::shared_ptr<WebViewCoordinator> m_coordinator;
    std::unique_ptr<BoardHost> m_host;
    std::vector<Subscription> m_subscriptions;
};

}  // namespace brevalon
