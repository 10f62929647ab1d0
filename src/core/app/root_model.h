#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/lifetime.h"
#include "base/notification_center.h"
#include "base/observable.h"
#include "ui/node.h"
#include "ui/screen.h"
#include "ui/sheet_slot.h"

namespace brevalon {

class FileLauncher;
class HotUpdate;

// The state of the window's content: the selected tab, full-screen mode, the update sheet
// after an automatic hot update, and the installer alert while a downloaded native package
// waits. Survives mode switches; reset only by a restart. Publishes whenever any of it
// changes, including the engine's package state. Main thread only.
class RootModel : public Observable {
public:
    enum Tab { board = 0, themes = 1, settings = 2 };

    struct TabItem {
        int tag;
        std::string label;
        std::string symbol;
    };
    static const std::vector<TabItem>& tabItems();

    RootModel(NotificationCenter& center, HotUpdate& hot, FileLauncher& launcher);

    int tab() const { return m_tab; }
    void setTab(int tab);
    // A tab chosen by its key: full-screen mode ends so the tab shows.
    void showTab(int tab);
    bool fullscreen() const { return m_fullscreen; }
    // Full-screen mode as the user's keys or the window manager changed it. Leaving brings
    // the tabs back with the tab that was selected.
    void setFullscreen(bool on);
    const std::string& updateVersion() const { return m_updateVersion; }
    const std::string& updateNotes() const { return m_updateNotes; }
    bool showUpdate() const { return m_showUpdate->get(); }

    // The update sheet while showUpdate holds, at medium height; a fresh screen for each
    // showing.
    std::optional<ui::Sheet> updateSheet();

    // The installer alert while the engine has a downloaded package; either button closes it
    // and clears the download. "去安装" hands the downloaded file to the system's installer.
    std::optional<ui::Alert> installerAlert() const;
    static std::string installerMessage(const std::string& version);
    // The board's toast when no program takes the package.
    static constexpr const char* installerUnopenedMessage = "无法打开安装包：系统中没有可用的软件安装器";

private:
    void openInstaller() const;

    NotificationCenter& m_center;
    HotUpdate& m_hot;
    FileLauncher& m_launcher;
    // Answers of the launcher that arrive after the model is gone are dropped.
    Lifetime m_lifetime;
    int m_tab = board;
    bool m_fullscreen = false;
    std::string m_updateVersion;
    std::string m_updateNotes;
    ui::Flag m_showUpdate = ui::State<bool>::make(false);
    ui::SheetSlot m_updateSheet;
    std::vector<Subscription> m_observations;
};

}  // namespace brevalon
