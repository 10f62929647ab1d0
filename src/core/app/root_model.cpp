#include "app/root_model.h"

#include "app/update_sheet.h"
#include "base/url.h"
#include "platform/url_opener.h"
#include "update/hot_update.h"

namespace brevalon {

const std::vector<RootModel::TabItem>& RootModel::tabItems() {
    static const std::vector<TabItem> items{
        {board, "岫文", "book.closed.fill"},
        {themes, "主题", "paintpalette.fill"},
        {settings, "设置", "gearshape.fill"},
    };
    return items;
}

RootModel::RootModel(NotificationCenter& center, HotUpdate& hot, UrlOpener& opener)
    : m_hot(hot), m_opener(opener), m_updateSheet(m_showUpdate, [this](std::function<void()> dismiss) {
          return std::make_shared<UpdateSheet>(m_updateVersion, m_updateNotes, std::move(dismiss));
      }) {
    m_observations.push_back(center.addObserver(notifications::nativeFullscreen, [this](const NotificationObject& o) {
        auto on = std::get_if<bool>(&o);
        if (!on) return;
        m_fullscreen = *on;
        publish();
    }));
    m_observations.push_back(
        center.addObserver(notifications::hotUpdateAutoApplied, [this](const NotificationObject& o) {
            auto map = std::get_if<TextMap>(&o);
            if (!map) return;
            auto field = [map](const char* key) {
                auto it = map->find(key);
                return it == map->end() ? std::string() : it->second;
            };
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

std::string RootModel::installerMessage(const std::string& version) {
    return "原生版 v" + version +
           " 已自动下载完成。iOS 不允许 App "
           "静默安装，点「去安装」打开下载页完成安装（热更新内容已自动生效，也可不装）。";
}

std::optional<ui::Alert> RootModel::installerAlert() const {
    if (!m_hot.ipaDownloadedURL()) return std::nullopt;
    const auto& pending = m_hot.pendingIPA();
    ui::Alert alert{.title = "原生版本已就绪", .message = installerMessage(pending ? pending->version : "")};
    alert.actions.push_back(ui::Button{.label = "稍后", .role = ui::Role::cancel});
    alert.actions.push_back(ui::Button{.label = "去安装", .action = [this] { openInstaller(); }});
    alert.onDismiss = [this] { m_hot.clearDownloadedPackage(); };
    return alert;
}

// The package page comes from the update manifest; only an https address goes to the system,
// so a manifest cannot make the app launch some other handler with a crafted URL, nor send
// the user to an installer over plain http.
void RootModel::openInstaller() const {
    const auto& pending = m_hot.pendingIPA();
    if (!pending || !isFormableHttpsURL(pending->url)) return;
    m_opener.open(pending->url);
}

}  // namespace brevalon
