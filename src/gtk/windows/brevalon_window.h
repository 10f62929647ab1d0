#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <adwaita.h>

#include "base/lifetime.h"
#include "base/observable.h"
#include "gtk/windows/board_host_view.h"

namespace brevalon {
class AccessLockView;
class RootModel;
class WindowState;
namespace ui {
class Screen;
}
}  // namespace brevalon

namespace brevalon::gtk {

class AlertDialog;
class SheetWindow;

// The app's window, drawing the root model: the three tabs (the board, the theme gallery,
// Settings behind the access lock) with a view switcher bar at the bottom on narrow windows,
// or the board alone in full-screen mode; the update sheet and the installer alert drawn by the
// renderer. There is one board host, moved between the tab and the full-screen place: a switch
// keeps the page as it is (undo history, typed text, search, scroll). Full-screen mode
// and the window manager's full-screen state follow each other. Carries the keyboard
// shortcuts with their window (Ctrl+?) and the About window. Usable down to 360 pixels wide.
class BrevalonWindow {
public:
    // The gallery and the settings screen are made the first time their tab shows: the
    // board's page is loading by then, not waiting for them.
    struct Tabs {
        std::function<std::shared_ptr<ui::Screen>()> makeGallery;
        std::shared_ptr<AccessLockView> lock;
        std::function<std::shared_ptr<ui::Screen>()> makeSettings;
    };

    // state: the size and maximized state it opens with, and keeps when it is hidden or closed.
    BrevalonWindow(AdwApplication* app, BoardHostView::Context boardContext, RootModel& model, WindowState& state,
                   Tabs tabs);
    ~BrevalonWindow();
    BrevalonWindow(const BrevalonWindow&) = delete;
    BrevalonWindow& operator=(const BrevalonWindow&) = delete;

    GtkWindow* window() const { return m_window; }
    void present() { gtk_window_present(m_window); }

    // The board host, in the tab or in full-screen mode.
    BoardHostView& host() const { return *m_host; }
    bool showsFullscreen() const { return m_showsFullscreen; }
    GtkWindow* updateSheetWindow() const;
    GtkWindow* installerDialog() const;

    // Renders the window, with the page as the engine paints it now, to a PNG file.
    // done gets an empty text on success, else what went wrong.
    void saveScreenshot(const std::filesystem::path& file, std::function<void(std::string error)> done);
    // Renders the window's first frame, as it is drawn before anything else, to a PNG file.
    void saveFirstFrame(const std::filesystem::path& file, std::function<void(std::string error)> done);
    // Runs painted once, right after the window's first frame was painted.
    void whenFirstFramePainted(std::function<void()> painted);

private:
    GtkWidget* makeTabs();
    GtkWidget* makeSettingsGate();
    void fillTab(int tab);
    void makeHost();
    void apply();
    void showMode();
    void showGate();
    void updateSwitcherBar();
    void presentUpdateSheet();
    void presentInstallerAlert();
    void askWindowManager(bool fullscreen);
    void windowFullscreenChanged();
    void addActions();
    void showShortcuts();
    void showAbout();
    void restoreState();

    RootModel& m_model;
    WindowState& m_state;
    BoardHostView::Context m_boardContext;
    Tabs m_tabs;
    GtkWindow* m_window;
    GtkWidget* m_modes = nullptr;
    AdwViewStack* m_stack = nullptr;
    GtkWidget* m_bar = nullptr;
    GtkWidget* m_tabSlot = nullptr;
    GtkWidget* m_themesSlot = nullptr;
    GtkWidget* m_settingsSlot = nullptr;
    GtkWidget* m_fullSlot = nullptr;
    GtkWidget* m_gate = nullptr;
    std::unique_ptr<BoardHostView> m_host;
    bool m_showsFullscreen = false;
    bool m_applyQueued = false;
    std::unique_ptr<SheetWindow> m_sheet;
    std::unique_ptr<AlertDialog> m_alert;
    // Made the first time the shortcuts are asked for; held.
    GtkWindow* m_shortcuts = nullptr;
    // The full-screen state last asked of the window manager and not yet reported back.
    std::optional<bool> m_fullscreenAsked;
    gulong m_fullscreenHandler = 0;
    gulong m_tabHandler = 0;
    gulong m_switcherHandler = 0;
    // Cancelled when the window goes: asynchronous calls whose answers need it.
    GCancellable* m_cancellable = g_cancellable_new();
    std::vector<Subscription> m_subscriptions;
    Lifetime m_lifetime;
};

}  // namespace brevalon::gtk
