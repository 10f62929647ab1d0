/*
 * Shows storage sizes and runs the clearing, saving and backup actions. Destructive steps take two
 * passes: a button or a chosen file only records a pending state and publishes, body() turns that
 * state into an alert, and the alert's button does the work. Dismissing the alert clears the
 * state, otherwise the next build would raise it again. File dialogs answer through callbacks,
 * which are guarded because this screen may be gone by then.
 */
#include "settings/storage_manage_view.h"

#include <string>

#include "platform/file_chooser.h"
#include "stores/native_store.h"
#include "themes/library/theme_library.h"

namespace brevalon {

namespace {

ui::Row valueRow(const char* title, const char* symbol, std::string value) {
    return ui::Row{.title = title,
                   .leading = ui::Symbol{.name = symbol},
                   .trailing = ui::Text{std::move(value), {.tint = ui::Tint::secondary}}};
}

// Here run carries out the action, while close has to clear whatever made body() ask for the
// alert, whether or not the user went ahead.
ui::Alert confirmation(const char* title, const char* action, std::function<void()> run, std::function<void()> close) {
    return ui::Alert{.kind = ui::Alert::Kind::confirmation,
                     .title = title,
                     .actions = {ui::Button{.label = action, .role = ui::Role::destructive, .action = std::move(run)}},
                     .onDismiss = std::move(close)};
}

}  // namespace

// Empty backups make body() leave out the backup section and turn exportBackup() and
// importBackup() into no-ops.
StorageManageView::StorageManageView(NativeStore& store, ThemeLibrary& library)
    : StorageManageView(store, library, Backups{}) {}

StorageManageView::StorageManageView(NativeStore& store, ThemeLibrary& library, Backups backups)
    : m_store(store), m_library(library), m_backups(backups) {
    // Sizes and the pack count are read afresh in body(), so a change in either source only needs
    // a rebuild.
    m_storeChanges = m_store.subscribe([this] { publish(); });
    m_libraryChanges = m_library.subscribe([this] { publish(); });
}

// The flag is one of this view's own members, passed by reference so that both confirmations share
// the code. Setting it to the value it already has publishes nothing, which spares a rebuild when
// an alert reports its dismissal twice.
void StorageManageView::setConfirm(bool& flag, bool value) {
    if (flag == value) return;
    flag = value;
    publish();
}

ui::Node StorageManageView::body() {
    ui::Section usage{.header = "占用"};
    usage.rows.push_back(valueRow("原生数据存储", "internaldrive", NativeStore::formatBytes(m_store.storeBytes())));
    usage.rows.push_back(valueRow("网页缓存", "tray.full", NativeStore::formatBytes(m_store.cacheBytes())));
    usage.rows.push_back(valueRow("主题包", "paintpalette", std::to_string(m_library.packs().size()) + " 个"));

    NativeStore* store = &m_store;
    ui::Section actions{.header = "操作",
                        .footer = "作业与设置保存在 App 沙箱原生文件中，不受浏览器 localStorage 容量限制。"};
    // Clears nothing yet: it raises the flag that makes the next build attach the confirmation.
    actions.rows.push_back(
        ui::Button{.label = "清理网页缓存", .symbol = "broom", .role = ui::Role::destructive, .action = [this] {
                       setConfirm(m_confirmClearCache, true);
                   }});
    actions.rows.push_back(
        ui::Button{.label = "清空原生数据存储", .symbol = "trash", .role = ui::Role::destructive, .action = [this] {
                       setConfirm(m_confirmClearStore, true);
                   }});
    actions.rows.push_back(
        ui::Button{.label = "立即保存并刷新", .symbol = "arrow.triangle.2.circlepath", .action = [store] {
                       // Saved first, so that the sizes measured next can take in what was just
                       // written.
                       store->save();
                       store->refreshSizes();
                   }});

    ui::List list{.sections = {std::move(usage), std::move(actions)}};
    if (m_backups.backup && m_backups.chooser) {
        ui::Section backup{
            .header = "备份",
            .footer = "备份包含作业、科目和主题，不含 AI 密钥和访问密码。导入前会先把现在的数据另存一份。"};
        backup.rows.push_back(
            ui::Button{.label = "导出备份", .symbol = "square.and.arrow.up", .action = [this] { exportBackup(); }});
        backup.rows.push_back(
            ui::Button{.label = "导入备份", .symbol = "tray.and.arrow.down", .action = [this] { importBackup(); }});
        // The status row appears once an export or import has reported something.
        if (!m_backupStatus.empty()) backup.rows.push_back(ui::Text{m_backupStatus, {.tint = ui::Tint::secondary}});
        list.sections.push_back(std::move(backup));
    }

    ui::Page page{.title = "存储管理", .content = {std::move(list)}};
    // A page carries one alert, so the order of these branches is the priority: a pending import
    // comes before clearing the cache, and that before clearing the store.
    if (m_pendingImport) {
        // Used for the message only. With 12 items and 3 subjects it reads "备份里有 12 项作业、3 个科目。"; a
        // backup without a subject list drops the second part, while an empty list still shows 0.
        const auto& c = *m_pendingImport;
        page.alert = ui::Alert{
            .kind = ui::Alert::Kind::confirmation,
            .title = "用备份替换现在的数据？",
            .message = "备份里有 " + std::to_string(c.items) + " 项作业" +
                       (c.subjects ? "、" + std::to_string(c.subjects->size()) + " 个科目" : "") +
                       "。现在的数据会先另存一份，之后作业板重新载入。",
            .actions = {ui::Button{.label = "导入",
                                   .role = ui::Role::destructive,
                                   .action =
                                       [this] {
                                           // Reads the pending contents when pressed, so it must
                                           // run before onDismiss resets them; dereferencing the
                                           // empty optional would be undefined.
                                           auto outcome = m_backups.backup->restore(*m_pendingImport);
                                           // Set without publishing, since the publish() in
                                           // onDismiss redraws the page with this message.
                                           m_backupStatus = outcome.message;
                                       }}},
            .onDismiss =
                [this] {
                    // Runs for a cancelled import too: the decoded backup is dropped and the
                    // current data stays as it was.
                    m_pendingImport.reset();
                    publish();
                },
        };
    } else if (m_confirmClearCache)
        page.alert = confirmation(
            "清理网页缓存？", "清理", [store] { store->clearWebCache(); },
            [this] { setConfirm(m_confirmClearCache, false); });
    else if (m_confirmClearStore)
        page.alert = confirmation(
            "清空原生数据存储？此操作不可撤销。", "清空", [store] { store->clearStore(); },
            [this] { setConfirm(m_confirmClearStore, false); });
    return page;
}

void StorageManageView::setStatus(std::string status) {
    m_backupStatus = std::move(status);
    publish();
}

void StorageManageView::exportBackup() {
    if (!m_backups.backup || !m_backups.chooser) return;
    // An empty path means no file was chosen; the status line then keeps its earlier text.
    // Otherwise the outcome's message is shown whether the export succeeded or failed.
    m_backups.chooser->chooseFileToSave("导出备份", m_backups.backup->suggestedName(),
                                        whileShown([this](std::optional<std::filesystem::path> path) {
                                            if (path) setStatus(m_backups.backup->exportTo(*path).message);
                                        }));
}

void StorageManageView::importBackup() {
    if (!m_backups.backup || !m_backups.chooser) return;
    m_backups.chooser->chooseFileToOpen("导入备份", whileShown([this](std::optional<std::filesystem::path> path) {
                                            if (!path) return;
                                            auto reading = m_backups.backup->read(*path);
                                            // A refused file leaves its reason in the status line
                                            // and raises no confirmation.
                                            if (!reading.contents) return setStatus(reading.refusal);
                                            // Moves the decoded contents into the view, so the
                                            // file is not read again at confirmation and later
                                            // changes to it have no effect on the import.
                                            m_pendingImport = std::move(reading.contents);
                                            publish();
                                        }));
}

}  // namespace brevalon
