/*
 * Lays out the root list and gives its rows factories that make the sub-screens when opened. Two
 * boolean flags are shared with sub-screens: when a flag changes, the subscription made in the
 * constructor publishes, and body() asks the sheet slots which sheet to attach. Changes in the
 * update engine and the reminder scheduler lead to a rebuild the same way. Most factories point
 * into this view's dependencies, so the view has to outlive the rows it built.
 */
#include "settings/settings_view.h"

#include <string>
#include <utility>

#include "build_info.h"
#include "reminders/reminder_scheduler.h"
#include "settings/about_view.h"
#include "settings/access_settings_view.h"
#include "settings/ai_key_manage_view.h"
#include "settings/reminder_section.h"
#include "settings/set_password_view.h"
#include "settings/storage_manage_view.h"
#include "settings/subject_manage_view.h"
#include "settings/update_history_view.h"
#include "settings/update_settings_view.h"
#include "stores/access_password.h"
#include "update/docs_view.h"
#include "update/hot_update.h"

namespace brevalon {

namespace {

// Only stores the factory; building the list therefore constructs no sub-screen.
ui::NavigationLink link(const char* title, const char* symbol, std::function<std::shared_ptr<ui::Screen>()> open) {
    return ui::NavigationLink{ui::Row{.title = title, .leading = ui::Symbol{.name = symbol}}, std::move(open)};
}

}  // namespace

// The sheet factories bind to the settings and the update engine themselves, not to this view, and
// run again for a new presentation, which is why the sheets' fields start out fresh.
SettingsView::SettingsView(Dependencies dependencies)
    : m_deps(std::move(dependencies)),
      m_setPasswordSheet(m_showSetPW,
                         [&settings = m_deps.settings](std::function<void()> dismiss) {
                             return std::make_shared<SetPasswordView>(settings, std::move(dismiss));
                         }),
      m_historySheet(m_showHistory, [&hot = m_deps.hot](std::function<void()> dismiss) {
          return std::make_shared<UpdateHistoryView>(hot, std::move(dismiss));
      }) {
    // The version row reads the engine and the sheets depend on the flags, so a change in any of
    // them has to rebuild the page. Without these subscriptions a flag set by a sub-screen would
    // bring up no sheet.
    m_engineChanges = m_deps.hot.subscribe([this] { publish(); });
    m_setPWChanges = m_showSetPW->subscribe([this] { publish(); });
    m_historyChanges = m_showHistory->subscribe([this] { publish(); });
    if (m_deps.reminders) m_reminderChanges = m_deps.reminders->subscribe([this] { publish(); });
}

ui::Node SettingsView::body() {
    Dependencies* deps = &m_deps;
    ui::List list;

    list.sections.push_back(
        ui::Section{.rows = {ui::Row{.title = "Brevalon 岫文",
                                     .titleStyle = {.font = ui::Font::headline},
                                     .details = {ui::Text{std::string("原生版 · v") + build::version,
                                                          {.font = ui::Font::caption, .tint = ui::Tint::secondary}}},
                                     .leading = ui::Image{.asset = "BrandIcon", .size = 52, .cornerRadius = 14}}}});

    ui::Section personal{.header = "个性化"};
    personal.rows.push_back(link("科目管理", "bookmark.fill", [deps] {
        return std::make_shared<SubjectManageView>(
            SubjectManageView::Dependencies{deps->subjects, &deps->store, deps->board});
    }));
    // The factory keeps its own handle to the flag, so the pushed screen can ask for the password
    // sheet while this view remains the one that presents it.
    ui::Flag showSetPW = m_showSetPW;
    personal.rows.push_back(link("访问与安全", "lock.shield", [deps, showSetPW] {
        // Read when pushed, so the screen starts from the stored flag, not one from an
        // earlier build of this list.
        return std::make_shared<AccessSettingsView>(deps->settings, AccessPassword::isEnabled(deps->settings),
                                                    showSetPW);
    }));
    list.sections.push_back(std::move(personal));

    ui::Section smart{.header = "智能与更新"};
    smart.rows.push_back(
        link("AI 接口密钥", "key.viewfinder", [deps] { return std::make_shared<AIKeyManageView>(deps->keys); }));
    ui::Flag showHistory = m_showHistory;
    auto updates = link("版本与更新", "arrow.triangle.2.circlepath",
                        [deps, showHistory] { return std::make_shared<UpdateSettingsView>(deps->hot, showHistory); });
    // link() takes no trailing text, so the version is added to the finished row before it is
    // moved into the section.
    updates.row.trailing = ui::Text{"v" + m_deps.hot.localVersion(), {.tint = ui::Tint::secondary}};
    smart.rows.push_back(std::move(updates));
    list.sections.push_back(std::move(smart));

    if (m_deps.reminders) list.sections.push_back(reminderSection(*m_deps.reminders));

    ui::Section system{.header = "系统"};
    system.rows.push_back(link("存储管理", "internaldrive", [deps] {
        StorageManageView::Backups backups;
        // All three are dereferenced or handed on below, so one null leaves backups empty, and the
        // storage screen then leaves out its backup section. The board is not part of the test:
        // BoardBackup accepts a null one.
        if (deps->files && deps->clock && deps->fileChooser) {
            backups.backup = std::make_shared<BoardBackup>(BoardBackup::Dependencies{
                deps->store, deps->subjects, deps->settings, *deps->files, *deps->clock, deps->board});
            backups.chooser = deps->fileChooser;
        }
        return std::make_shared<StorageManageView>(deps->store, deps->library, std::move(backups));
    }));
    // The channel is read when the row is opened, so the documents follow a channel switched since
    // this list was built.
    system.rows.push_back(link("文档", "doc.text", [deps] {
        return DocsView::create(deps->http, deps->docsBaseURL, deps->hot.currentChannel(), deps->hot.trust());
    }));
    system.rows.push_back(link("关于与安全", "info.circle", [] { return std::make_shared<AboutView>(); }));
    list.sections.push_back(std::move(system));

    ui::Page page{
        .title = "设置", .titleDisplay = ui::TitleDisplay::large, .stackRoot = true, .content = {std::move(list)}};
    // A page carries one sheet. If both flags are set, the password sheet wins and the history
    // appears once the first slot yields nothing.
    page.sheet = m_setPasswordSheet.sheet();
    if (!page.sheet) page.sheet = m_historySheet.sheet();
    return page;
}

}  // namespace brevalon
