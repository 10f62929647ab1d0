/*
 * Holds the window's state and publishes when it changes, so that views can read it again.
 * Notifications from the center drive full-screen mode and the update sheet, while the engine's
 * own changes are passed on because the installer alert is derived from its state on each call.
 */
#include "app/root_model.h"

#include "app/update_sheet.h"
#include "platform/file_launcher.h"
#include "update/hot_update.h"

namespace brevalon {

// The tag plus one is the tab's Alt key: themes, tag 1, gets Alt+2.
const std::vector<RootModel::TabItem>& RootModel::tabItems() {
    static const std::vector<TabItem> items{
        {board, "岫文", "book.closed.fill"},
        {themes, "主题", "paintpalette.fill"},
        {settings, "设置", "gearshape.fill"},
    };
    return items;
}

RootModel::RootModel(NotificationCenter& center, HotUpdate& hot, FileLauncher& launcher)
    : m_center(center),
      m_hot(hot),
      m_launcher(launcher),
      m_updateSheet(m_showUpdate, [this](std::function<void()> dismiss) {
          // Runs when a sheet is built, so it takes the version and notes as they are then.
          return std::make_shared<UpdateSheet>(m_updateVersion, m_updateNotes, std::move(dismiss));
      }) {
    m_observations.push_back(center.addObserver(notifications::nativeFullscreen, [this](const NotificationObject& o) {
        if (auto on = std::get_if<bool>(&o)) setFullscreen(*on);
    }));
    m_observations.push_back(
        center.addObserver(notifications::hotUpdateAutoApplied, [this](const NotificationObject& o) {
            auto map = std::get_if<TextMap>(&o);
            if (!map) return;
            // A missing key reads as an empty text.
            auto field = [map](const char* key) {
                auto it = map->find(key);
                return it == map->end() ? std::string() : it->second;
            };
            // Both texts are set before the flag goes up, since the sheet's builder reads them.
            m_updateVersion = field("version");
            m_updateNotes = field("notes");
            // A second update while the sheet is up shows the newer one in a fresh sheet.
            m_showUpdate->set(false);
            m_showUpdate->set(true);
        }));
    m_observations.push_back(m_showUpdate->subscribe([this] { publish(); }));
    m_observations.push_back(m_hot.subscribe([this] { publish(); }));
}

void RootModel::setTab(int tab) {
    if (tab == m_tab) return;
    m_tab = tab;
    publish();
}

// When both change, subscribers are told twice, first with the old tab still selected.
void RootModel::showTab(int tab) {
    setFullscreen(false);
    setTab(tab);
}

std::optional<ui::Sheet> RootModel::updateSheet() {
    auto sheet = m_updateSheet.sheet();
    if (sheet) sheet->medium = true;
    return sheet;
}

// The check for no change keeps a repeated notification from publishing again.
void RootModel::setFullscreen(bool on) {
    if (on == m_fullscreen) return;
    m_fullscreen = on;
    publish();
}

std::string RootModel::installerMessage(const std::string& version) {
    return "原生版 v" + version +
           " 的安装包已自动下载完成。点「去安装」用系统的软件安装器打开它，确认后完成安装（热更新内容已自动生效，也可"
           "不装）。";
}

// The downloaded file decides whether there is an alert; the pending package only supplies the
// version, empty when absent.
std::optional<ui::Alert> RootModel::installerAlert() const {
    if (!m_hot.ipaDownloadedURL()) return std::nullopt;
    const auto& pending = m_hot.pendingIPA();
    ui::Alert alert{.title = "原生版本已就绪", .message = installerMessage(pending ? pending->version : "")};
    alert.actions.push_back(ui::Button{.label = "稍后", .role = ui::Role::cancel});
    alert.actions.push_back(ui::Button{.label = "去安装", .action = [this] { openInstaller(); }});
    // Clearing the download removes the file URL this alert depends on, so it is tied to closing
    // rather than to one button.
    alert.onDismiss = [this] { m_hot.clearDownloadedPackage(); };
    return alert;
}

// The installer gets the file the engine downloaded and checked against the digest the
// manifest gave, never the package's address: what is installed is what was verified, and a
// manifest cannot make the app hand the system some other URL.
void RootModel::openInstaller() const {
    const auto& file = m_hot.ipaDownloadedURL();
    if (!file) return;
    // The answer may come later: the guard covers the model's lifetime, and the callback itself
    // uses only the center. Nothing is posted when a program took the file.
    m_launcher.launch(*file, m_lifetime.guard([&center = m_center](bool taken) {
        if (!taken) center.post(notifications::bridgeMessage, std::string(installerUnopenedMessage));
    }));
}

}  // namespace brevalon
