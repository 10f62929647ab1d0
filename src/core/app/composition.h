#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/window_state.h"
#include "base/local_date.h"
#include "base/notification_center.h"
#include "board/current_board.h"
#include "board/page_messages.h"
#include "platform/platform.h"
#include "platform/provisioning.h"
#include "reminders/reminder_scheduler.h"

namespace brevalon {

class AIKeyStore;
class AccessLockView;
class AppTheme;
class BrevalonApp;
class BoardSession;
class BoardSnapshot;
class BridgeReceiver;
class HotUpdate;
class NativeStore;
class PageFullscreen;
class RootModel;
class SettingsView;
class SubjectStore;
class ThemeLibrary;
class WebView;
class UpdateTrust;
namespace ui {
class Screen;
}

// The one place that builds the process's stores and services: once, on the platform's
// backends and the values the installation provides, in this order — theme library, native
// store, AI keys, hot update engine, chrome theme (the order the app first reaches them), then
// subjects, the reminders, the access lock, the app's rules, the root model and what tells
// the page of full-screen mode. Views and screens get what they use from here, as arguments:
// nothing reaches an instance it was not handed (there is no process-wide one to reach). Tests
// build the same graph on fakes. Main thread only.
class Composition {
public:
    struct Values {
        Provisioning provisioning;
        // Where the built-in board.html and config.json lie.
        std::filesystem::path builtInBoardDirectory;
        // Where the reminders keep their list and login entry; none (or no notifier in the
        // platform): no reminders.
        std::optional<ReminderScheduler::Options> reminders;
        // Whether the platform draws dark now; the board's picture is of one appearance.
        std::function<bool()> darkAppearance;
        // The local day the board's picture is judged by, in place of the calendar's (tests).
        std::optional<LocalDate> today;
    };

    Composition(const Platform& platform, Values values);
    ~Composition();
    Composition(const Composition&) = delete;
    Composition& operator=(const Composition&) = delete;

    const Platform& platform() const { return m_platform; }
    const Provisioning& provisioning() const { return m_values.provisioning; }
    // The update server's base URL, without a trailing slash.
    const std::string& updateServerBase() const { return m_updateBase; }

    NotificationCenter& center() { return m_center; }
    CurrentBoard& currentBoard() { return m_board; }
    ThemeLibrary& library() { return *m_library; }
    const std::shared_ptr<NativeStore>& store() const { return m_store; }
    const std::shared_ptr<AIKeyStore>& keys() const { return m_keys; }
    HotUpdate& hot() { return *m_hot; }
    AppTheme& appTheme() { return *m_appTheme; }
    SubjectStore& subjects() { return *m_subjects; }
    // Made on first use: the first opened URL.
    BridgeReceiver& receiver();
    // Null without reminders.
    const std::shared_ptr<ReminderScheduler>& reminders() const { return m_reminders; }
    const std::shared_ptr<AccessLockView>& lock() const { return m_lock; }
    BrevalonApp& app() { return *m_app; }
    RootModel& root() { return *m_root; }
    // The main window's size and maximized state across starts.
    WindowState& windowState() { return m_windowState; }

    // The messages of every board page, handled, for whoever listens across pages.
    PageMessages& pageMessages() { return m_pageMessages; }
    // A board on a web view the platform made: its page loads at once, and it becomes the
    // current board.
    std::shared_ptr<BoardSession> makeBoardSession(std::shared_ptr<WebView> view);

    // The tabs' screens, made anew on each call.
    std::shared_ptr<ui::Screen> makeGallery();
    std::shared_ptr<SettingsView> makeSettings();

    // The board's last look, kept for the next start's first frame.
    BoardSnapshot& snapshot() { return *m_snapshot; }
    bool darkAppearance() const { return m_values.darkAppearance && m_values.darkAppearance(); }
    // The platform turned dark or light: the board's picture is taken anew.
    void appearanceChanged();
    // The app ends: the current board is pictured as the user leaves it; done runs after.
    void keepBoardSnapshot(std::function<void()> done);

private:
    Platform m_platform;
    Values m_values;
    std::string m_updateBase;
    NotificationCenter m_center;
    CurrentBoard m_board;
    PageMessages m_pageMessages;
    std::unique_ptr<ThemeLibrary> m_library;
    std::shared_ptr<NativeStore> m_store;
    std::shared_ptr<AIKeyStore> m_keys;
    std::unique_ptr<UpdateTrust> m_trust;
    std::shared_ptr<HotUpdate> m_hot;
    std::unique_ptr<AppTheme> m_appTheme;
    std::unique_ptr<SubjectStore> m_subjects;
    std::unique_ptr<BridgeReceiver> m_receiver;
    std::shared_ptr<ReminderScheduler> m_reminders;
    std::shared_ptr<AccessLockView> m_lock;
    std::unique_ptr<BrevalonApp> m_app;
    std::unique_ptr<RootModel> m_root;
    std::unique_ptr<PageFullscreen> m_pageFullscreen;
    WindowState m_windowState;
    std::unique_ptr<BoardSnapshot> m_snapshot;
    std::weak_ptr<BoardSession> m_newestSession;
    Subscription m_reminderList;
};

}  // namespace brevalon
