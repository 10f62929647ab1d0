#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/notification_center.h"
#include "base/observable.h"
#include "ui/node.h"
#include "ui/screen.h"
#include "ui/sheet_slot.h"

namespace brevalon {

class HotUpdate;
class UrlOpener;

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

    RootModel(NotificationCenter& center, HotUpdate& hot, UrlOpener& opener);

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
    // and clears the download.
    std::optional<ui::Alert> installerAlert() const;
    static std::string installerMessage(const std::string& version);

private:
    void openInstaller() const;

    HotUpdate& m_hot;
    UrlOpener& m_opener;
    int m_tab = board;
    bool m_fullscreen = false;
    std::string m_updateVersion;
    std::string m_updateNotes;
    ui::Flag m_showUpdate = ui::State<bool>::make(false);
    ui::SheetSlot m_updateSheet;
    std::vector<Subscription> m_observations;
};

}  // namespace brevalon
