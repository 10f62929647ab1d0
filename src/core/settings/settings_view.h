#pragma once

#include <memory>
#include <string>

#include "ui/screen.h"
#include "ui/sheet_slot.h"

namespace brevalon {

class AIKeyStore;
class Clock;
class FileChooser;
class Files;
class CurrentBoard;
class HotUpdate;
class Http;
class NativeStore;
class ReminderScheduler;
class Settings;
class SubjectStore;
class ThemeLibrary;

// "设置", the root of the third tab: the brand row and three sections whose rows push the
// management screens. It also presents the two sheets its sub-screens ask for: the password
// sheet (showSetPW) and the release history (showHistory).
class SettingsView : public ui::Screen {
public:
    // The shared stores and what composition provisions. docsBaseURL is the update server's
    // base with a trailing "/" (updateServerBase() + "/").
    struct Dependencies {
        Settings& settings;
        NativeStore& store;
        ThemeLibrary& library;
        AIKeyStore& keys;
        HotUpdate& hot;
        SubjectStore& subjects;
        Http& http;
        std::string docsBaseURL;
        ReminderScheduler* reminders;   // null: no "作业提醒" section
        CurrentBoard* board = nullptr;  // the page, for what a screen tells it (a renamed subject)
        // Backups in "存储管理": all three, or no backup rows.
        Files* files = nullptr;
        Clock* clock = nullptr;
        FileChooser* fileChooser = nullptr;
    };

    explicit SettingsView(Dependencies dependencies);

    const ui::Flag& showSetPW() const { return m_showSetPW; }
    const ui::Flag& showHistory() const { return m_showHistory; }

    ui::Node body() override;

private:
    Dependencies m_deps;
    ui::Flag m_showSetPW = ui::State<bool>::make(false);
    ui::Flag m_showHistory = ui::State<bool>::make(false);
    ui::SheetSlot m_setPasswordSheet;
    ui::SheetSlot m_historySheet;
    Subscription m_engineChanges;
    Subscription m_setPWChanges;
    Subscription m_historyChanges;
    Subscription m_reminderChanges;
};

}  // namespace brevalon
