#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/notification_center.h"
#include "base/observable.h"
#include "board/board_snapshot.h"
#include "platform/main_queue.h"

namespace brevalon {

class CurrentBoard;
class WebViewCoordinator;

// The board screen's state: the reload token that makes its web view load the page again,
// the toast at the top edge, the notice while the board's data cannot be saved, and the menu's
// two actions. The board session asks loadIfNeeded() whenever it changes; the platform's view
// draws the rest. Main thread only.
class BoardHost : public Observable {
public:
    static constexpr std::chrono::milliseconds toastDuration{2600};
    // Shown on the board for as long as the store's saves fail.
    static constexpr const char* saveFailedNotice =
        "无法保存到磁盘：更改暂存在内存中，关闭应用会丢失。请检查存储空间和文件夹权限";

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
    // The newest reload follows a page that failed: it goes into a fresh web process.
    bool reloadInFreshProcess() const { return m_fresh; }

    // Over the page until it first posts "ready": the kept picture of the board when one fits
    // the page being loaded, else an empty board. Input goes nowhere while it shows.
    bool coverShown() const { return m_coverShown; }
    const std::optional<BoardSnapshot::Shown>& coverPicture() const { return m_coverPicture; }
    void setCoverPicture(std::optional<BoardSnapshot::Shown> picture);
    void pageReady();

    bool saveFailing() const { return m_saveFailing; }
    void setSaveFailing(bool failing);

    // Menu "应用当前主题" and "保存数据".
    void applyCurrentTheme();
    void saveData();

private:
    void showToast(const NotificationObject& object);
    void reload(bool fresh);

    Dependencies m_deps;
    std::string m_reloadToken;
    bool m_fresh = false;
    bool m_saveFailing = false;
    bool m_coverShown = true;
    std::optional<BoardSnapshot::Shown> m_coverPicture;
    bool m_showBridgeToast = false;
    std::string m_bridgeText;
    std::vector<Subscription> m_observations;
    std::vector<PostedTask> m_toastTimers;  // one per message; they end with the host
};

}  // namespace brevalon
