/*
 * Lays out one list of update controls over the engine, which holds the state: the values shown
 * are read from it whenever body() runs, and most controls call straight back into it. Engine
 * notices are passed on through publish(), so a changed status, channel or version shows once the
 * page is built again. The history row instead raises the flag handed to the constructor.
 */
#include "settings/update_settings_view.h"

#include <utility>

#include "update/hot_update.h"

namespace brevalon {

UpdateSettingsView::UpdateSettingsView(HotUpdate& hot, ui::Flag showHistory)
    : m_hot(hot), m_showHistory(std::move(showHistory)) {
    m_engineChanges = m_hot.subscribe([this] { publish(); });
}

ui::Node UpdateSettingsView::body() {
    // Copied by the engine actions in place of this, so they rely on the engine outliving them and
    // not on the view.
    HotUpdate* hot = &m_hot;
    ui::Section section{.footer = m_hot.status()};
    section.rows.push_back(ui::Picker{.label = "更新渠道",
                                      .symbol = "network",
                                      .options = {{"stable", "Stable · 稳定"}, {"preview", "Preview · 预览"}},
                                      .selection = m_hot.currentChannel(),
                                      .onSelect = [hot](const std::string& channel) { hot->setChannel(channel); }});
    section.rows.push_back(ui::Toggle{.label = "自动下载更新",
                                      .symbol = "arrow.down.circle",
                                      .isOn = m_hot.autoDownload(),
                                      .onChange = [hot](bool on) { hot->setAutoDownload(on); }});
    section.rows.push_back(ui::Row{.title = "当前版本",
                                   .leading = ui::Symbol{.name = "number"},
                                   .trailing = ui::Text{"v" + m_hot.localVersion(), {.tint = ui::Tint::secondary}}});
    section.rows.push_back(ui::Button{
        .label = "检查更新", .symbol = "arrow.triangle.2.circlepath", .action = [hot] { hot->checkForUpdate(); }});
    section.rows.push_back(ui::Button{
        .label = "手动下载最新更新", .symbol = "arrow.down.to.line", .action = [hot] { hot->downloadLatest(); }});
    // This action does need the view, as the flag is its member; it only raises the flag, and
    // nothing here lowers it.
    section.rows.push_back(
        ui::Button{.label = "更新日志", .symbol = "doc.text", .action = [this] { m_showHistory->set(true); }});
    // Decided when the page is built, so the row comes or goes with the next build after
    // hasHotBoard() changes.
    if (m_hot.hasHotBoard())
        section.rows.push_back(ui::Button{.label = "恢复内置版本",
                                          .symbol = "arrow.counterclockwise",
                                          .role = ui::Role::destructive,
                                          .action = [hot] { hot->restoreBuiltIn(); }});

    return ui::Page{.title = "版本与更新", .content = {ui::List{.sections = {std::move(section)}}}};
}

}  // namespace brevalon
