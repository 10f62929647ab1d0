/*
 * Collects a name and a key in two bound text fields, hands them to the key store and closes
 * itself through the dismiss callback. The key is checked when the page is built, to enable the
 * button, and again when adding; the name is not checked.
 */
#include "settings/ai_key_editor_view.h"

#include <utility>

#include "base/text.h"
#include "stores/ai_key_store.h"

namespace brevalon {

AIKeyEditorView::AIKeyEditorView(AIKeyStore& keys, std::function<void()> dismiss)
    : m_keys(keys), m_dismiss(std::move(dismiss)) {}

bool AIKeyEditorView::canAdd() const {
    return !trimSpacesAndTabs(m_key).empty();
}

ui::Node AIKeyEditorView::body() {
    ui::Section fields{.header = "自定义 AI Key"};
    fields.rows.push_back(
        ui::TextField{.placeholder = "备注名（如：我的 OpenRouter）", .text = m_name, .onChange = bindText(m_name)});
    fields.rows.push_back(
        ui::TextField{.placeholder = keyPlaceholder, .text = m_key, .secure = true, .onChange = bindText(m_key)});
    ui::Section actions{.rows = {ui::Button{.label = "添加", .enabled = canAdd(), .action = [this] { add(); }}}};

    return ui::Page{.title = "添加 Key",
                    .stackRoot = true,
                    .content = {ui::List{.sections = {std::move(fields), std::move(actions)}}},
                    .toolbar = {ui::Button{.label = "取消", .action = [this] { m_dismiss(); }}}};
}

void AIKeyEditorView::add() {
    // Keeps a blank key out even when this public method is called without the button; the sheet
    // then stays open.
    if (!canAdd()) return;
    // The store trims and names the key itself; it gets the fields exactly as typed.
    m_keys.add(m_name, m_key);
    m_dismiss();
}

}  // namespace brevalon
