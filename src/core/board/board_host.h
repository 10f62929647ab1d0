#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/notification_center.h"
#include "base/observable.h"

namespace brevalon {

class CurrentBoard;
class MainQueue;
class WebViewCoordinator;

// The board screen's state: the reload token that makes its web view load the page again,
// the toast at the top edge, and the menu's two actions. The GTK board view draws it and
// asks loadIfNeeded() whenever it updates its web view. Main thread only.
class BoardHost : public Observable {
public:
    static constexpr std::chrono::milliseconds toastDuration{2600};

    struct Dependencies {
        MainQueue& queue;
        NotificationCenter& center;
        CurrentBoard& board;  // where themes and packs go
        // The active pack in its pretty JSON form, when there is one.
        std::function<std::optional<std::string>()> activePackJson;
        std::function<void()> saveStore;
    };

    explicit BoardHost(Dependencies dependencies);

    const std::string& reloadToken() const { return m_reloadToken; }
    bool showBridgeToast() const { return m_showBridgeToast; }
    const std::string& bridgeText() const { return m_bridgeText; }

    // True when the coordinator's page must be (re)loaded: its last token differs from ours.
    // Records our token on the coordinator.
    bool loadIfNeeded(WebViewCoordinator& coordinator) const;

    // Menu "应用当前主题" and "保存数据".
    void applyCurrentTheme();
    void saveData();

private:
    void showToast(const NotificationObject& object);

    Dependencies m_deps;
    std::string m_reloadToken;
    bool m_showBridgeToast = false;
    std::string m_bridgeText;
    std::vector<Subscription> m_observations;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);  // expires with the host, for its timers
};

}  // namespace brevalon
