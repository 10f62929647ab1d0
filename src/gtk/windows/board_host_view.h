#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <adwaita.h>

#include "base/observable.h"

namespace brevalon {
class BoardSession;
class MainQueue;
class WebView;
}  // namespace brevalon

namespace brevalon::gtk {

class WebKitBoardView;

// Draws one board: a header bar titled "Brevalon 岫文" with the board's menu, the board
// page's web view, the cover over it until the page is up (the board as last kept, or an empty
// one), the toast over the top edge and the notice while the board's data cannot be saved. It has its own web view and
// board session (made by the composition), and the newest one made is the current board. The window moves it between
// the tab and full-screen mode.
class BoardHostView {
public:
    static constexpr const char* title = "Brevalon 岫文";
    // Shown on the cover while the page loads.
    static constexpr const char* loadingCue = "正在载入作业板…";

    // What the board view uses: the main queue, the platform's appearance, the kept picture's
    // decoder, and the web view and session the application made ahead (its page already
    // loading).
    struct Context {
        MainQueue& queue;
        // Whether the platform draws dark now: the empty board's colours follow it.
        std::function<bool()> darkAppearance;
        // The kept picture at a path, decoded (a reference of the caller's own, or null); none:
        // keptPictureTexture.
        std::function<GdkTexture*(const std::filesystem::path&)> keptPicture;
        std::shared_ptr<WebKitBoardView> board;
        std::shared_ptr<BoardSession> session;
    };

    // switcherStack: the tabs' view stack, for the header's view switcher on wide windows;
    // null for a host that never shows tabs.
    BoardHostView(Context context, AdwViewStack* switcherStack);
    ~BoardHostView();
    BoardHostView(const BoardHostView&) = delete;
    BoardHostView& operator=(const BoardHostView&) = delete;

    GtkWidget* widget() const { return m_root; }
    const std::shared_ptr<WebKitBoardView>& board() const { return m_board; }
    const std::shared_ptr<BoardSession>& session() const { return m_session; }
    // The header's view switcher title (null without tabs): it says when the switcher
    // fits in the header.
    AdwViewSwitcherTitle* switcherTitle() const { return m_switcherTitle; }
    // Full-screen mode has no tabs: the header shows the title alone.
    void setTabsShown(bool shown);
    bool tabsShown() const;
    bool toastShown() const;
    std::string toastText() const;
    bool saveNoticeShown() const;
    // Whether the notice takes part in the window's layout: from the moment it starts to show
    // until it has slid away.
    bool saveNoticeLaidOut() const;
    // The cover over the page until its "ready"; whether it is on screen drawing the kept picture
    // (also while it fades out over the live page).
    bool coverShown() const;
    bool coverOnScreen() const;
    bool coverShowsPicture() const;
    // Whether the cover still holds the kept picture's pixels.
    bool coverHoldsPicture() const;

private:
    void update();
    GtkWidget* makeHeader(AdwViewStack* switcherStack);
    GtkWidget* makeToast();
    GtkWidget* makeSaveNotice();
    GtkWidget* menuButton();
    GtkWidget* makeCover();
    void updateCover();

    std::shared_ptr<WebKitBoardView> m_board;
    std::shared_ptr<BoardSession> m_session;
    GtkWidget* m_root = nullptr;
    GtkWidget* m_toast = nullptr;
    GtkWidget* m_toastLabel = nullptr;
    GtkWidget* m_saveNotice = nullptr;
    AdwViewSwitcherTitle* m_switcherTitle = nullptr;
    GtkWidget* m_cover = nullptr;
    GtkWidget* m_coverPicture = nullptr;
    std::function<bool()> m_dark;
    std::function<GdkTexture*(const std::filesystem::path&)> m_keptPicture;
    // The kept picture the cover was last given.
    std::optional<std::filesystem::path> m_pictureFile;
    Subscription m_changes;
};

}  // namespace brevalon::gtk
