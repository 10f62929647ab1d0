/*
 * Lists the built-in key and the stored ones, and sends a tap or swipe straight to the key store
 * without touching the page itself. The page follows through the store's subscription, which
 * republishes this screen so that the list is built anew. The add button works in the same way
 * through a flag, whose change brings up the editor sheet.
 */
#include "settings/ai_key_manage_view.h"

#include <utility>

#include "settings/ai_key_editor_view.h"
#include "stores/ai_key_store.h"

namespace brevalon {

namespace {

ui::Trailing checkmarkIf(bool active) {
    if (active) return ui::Checkmark{};
    return {};
}

}  // namespace

// The slot is built from m_showEditor, so that flag must stay declared before m_editor in the
// class.
AIKeyManageView::AIKeyManageView(AIKeyStore& keys)
    : m_keys(keys), m_editor(m_showEditor, [&keys](std::function<void()> dismiss) {
          return std::make_shared<AIKeyEditorView>(keys, std::move(dismiss));
      }) {
    m_keyChanges = m_keys.subscribe([this] { publish(); });
    m_editorChanges = m_showEditor->subscribe([this] { publish(); });
}

ui::Node AIKeyManageView::body() {
    std::string footer = "内置 Key 为默认；可添加多条自己的 Key 并点选切换。自定义 Key 只用于 AI 拆分，不会外传。";
    // Without a keyring the store keeps new keys in memory only; the user should know
    // before typing one in.
    if (!m_keys.credentialsAvailable()) footer += std::string("\n") + thisRunOnlyNote;
    ui::Section section{.header = "密钥", .footer = std::move(footer)};

    AIKeyStore* keys = &m_keys;
    section.rows.push_back(ui::Row{.title = "默认内置 Key",
                                   .leading = ui::Symbol{.name = "key.viewfinder"},
                                   .trailing = checkmarkIf(m_keys.isBuiltinActive()),
                                   .action = [keys] { keys->select(AIKeyStore::builtinID); }});
    for (const AIKey& key : m_keys.keys()) {
        // The actions run after this loop has ended, so each holds its own copy of the id; a
        // reference to the loop's key could dangle once the list changes.
        std::string id = key.id;
        section.rows.push_back(ui::Row{.title = key.name,
                                       .leading = ui::Symbol{.name = "key.fill"},
                                       .trailing = checkmarkIf(m_keys.activeKeyID() == id),
                                       .action = [keys, id] { keys->select(id); },
                                       .swipeActions = {ui::Button{.label = "删除",
                                                                   .symbol = "trash",
                                                                   .role = ui::Role::destructive,
                                                                   .action = [keys, id] { keys->remove(id); }}},
                                       .id = id});
    }
    section.rows.push_back(ui::Button{
        .label = "添加自定义 AI Key", .symbol = "plus.circle.fill", .action = [this] { m_showEditor->set(true); }});

    ui::Page page{.title = "AI 接口密钥", .content = {ui::List{.sections = {std::move(section)}}}};
    // Taken on each build, so the flag's subscription above is what makes the sheet appear and go.
    page.sheet = m_editor.sheet();
    return page;
}

}  // namespace brevalon
