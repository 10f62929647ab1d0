/*
 * Builds the storage page out of the byte counts held by the native store and the pack count held
 * by the theme library. A notice from either is passed on through publish(), and body() reads the
 * figures afresh each time it runs. Clearing takes two passes: a button raises a flag, the next
 * body() turns that flag into an alert, and the alert's action does the clearing. Both flags are
 * lowered only through the alert's onDismiss.
 */
#include "settings/storage_manage_view.h"

#include <string>

#include "stores/native_store.h"
#include "themes/theme_library.h"

namespace brevalon {

namespace {

ui::Row valueRow(const char* title, const char* symbol, std::string value) {
    return ui::Row{.title = title,
                   .leading = ui::Symbol{.name = symbol},
                   .trailing = ui::Text{std::move(value), {.tint = ui::Tint::secondary}}};
}

ui::Alert confirmation(const char* title, const char* action, std::function<void()> run, std::function<void()> close) {
    return ui::Alert{.kind = ui::Alert::Kind::confirmation,
                     .title = title,
                     .actions = {ui::Button{.label = action, .role = ui::Role::destructive, .action = std::move(run)}},
                     .onDismiss = std::move(close)};
}

}  // namespace

StorageManageView::StorageManageView(NativeStore& store, ThemeLibrary& library) : m_store(store), m_library(library) {
    m_storeChanges = m_store.subscribe([this] { publish(); });
    m_libraryChanges = m_library.subscribe([this] { publish(); });
}

// An unchanged value returns early, so lowering a flag that is already down sends no notice.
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

    // The actions copy this pointer, as they run after body() has returned and its locals are
    // gone; the store must outlive them.
    NativeStore* store = &m_store;
    ui::Section actions{.header = "操作",
                        .footer = "作业与设置保存在 App 沙箱原生文件中，不受浏览器 localStorage 容量限制。"};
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
                       // Saved first, so that the refresh is requested with the write already
                       // asked for.
                       store->save();
                       store->refreshSizes();
                   }});

    ui::Page page{.title = "存储管理", .content = {ui::List{.sections = {std::move(usage), std::move(actions)}}}};
    // At most one alert is shown. Should both flags be up, the cache question comes first, and the
    // store question follows once the cache flag is lowered.
    if (m_confirmClearCache)
        page.alert = confirmation(
            "清理网页缓存？", "清理", [store] { store->clearWebCache(); },
            [this] { setConfirm(m_confirmClearCache, false); });
    else if (m_confirmClearStore)
        page.alert = confirmation(
            "清空原生数据存储？此操作不可撤销。", "清空", [store] { store->clearStore(); },
            [this] { setConfirm(m_confirmClearStore, false); });
    return page;
}

}  // namespace brevalon
