#pragma once

#include <functional>
#include <memory>
#include <string>

#include "base/notification_center.h"

namespace brevalon {

class AIKeyStore;
class AppTheme;
class BridgeReceiver;
class CurrentBoard;
class HotUpdate;
class NativeStore;
class Pasteboard;
class Settings;
class ThemeLibrary;

// The activity phase of the app's window, as the platform reports it.
enum class ScenePhase { active, inactive, background };

// The application's rules over the stores the composition made: what the app does on
// its first appearance, on phase changes, on opened URLs and when it quits. The platform
// layer reports those events; this decides what they do. It also answers the page's "share"
// requests ("shareText"): the text goes to the clipboard and the board says so. Main thread only.
class BrevalonApp {
public:
    struct Stores {
        ThemeLibrary& library;
        std::shared_ptr<NativeStore> store;
        std::shared_ptr<AIKeyStore> keys;
        HotUpdate& hot;
        AppTheme& appTheme;
        Settings& settings;
    };

    struct Hooks {
        // The theme bridge receiver; made on the first opened URL.
        std::function<BridgeReceiver&()> receiver;
        // Locks Settings behind the access password again.
        std::function<void()> lockSettings;
        // Keeps a picture of the board as the user leaves it.
        std::function<void()> keepBoardSnapshot;
    };

    // board: the page that gets the configuration again once key texts arrive.
    BrevalonApp(Stores stores, Hooks hooks, NotificationCenter& center, Pasteboard& pasteboard,
                const CurrentBoard& board);

    static constexpr const char* sharedNotice = "已复制，可粘贴分享";

    const Stores& stores() const { return m_stores; }
    ScenePhase phase() const { return m_phase; }

    // The window's content appeared: runs once per process.
    void firstAppearance();
    // A change of phase; reporting the phase already in force does nothing.
    void phaseChanged(ScenePhase phase);
    // Every URL opened in the app goes to the theme bridge receiver.
    void open(const std::string& url);
    // The process is about to end: nothing the page stored may be lost.
    void quit();

private:
    Stores m_stores;
    Hooks m_hooks;
    NotificationCenter& m_center;
    Pasteboard& m_pasteboard;
    Subscription m_shares;
    ScenePhase m_phase = ScenePhase::active;
    bool m_appeared = false;
};

}  // namespace brevalon
