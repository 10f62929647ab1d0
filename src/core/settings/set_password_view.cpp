/*
 * Takes a new password twice and checks it only on saving. A failed check leaves the sheet open
 * with an error row and both entries kept, while a good one is stored and the sheet is dismissed.
 */
#include "settings/set_password_view.h"

#include <utility>

#include "base/unicode_text.h"
#include "stores/access_password.h"

namespace brevalon {

SetPasswordView::SetPasswordView(Settings& settings, std::function<void()> dismiss)
    : m_settings(settings), m_dismiss(std::move(dismiss)) {}

ui::Node SetPasswordView::body() {
    ui::List form;
    ui::Section fields{.header = "自定义访问密码"};
    fields.rows.push_back(
        ui::TextField{.placeholder = "新密码（至少 4 位）", .text = m_pw, .secure = true, .onChange = bindText(m_pw)});
    fields.rows.push_back(
        ui::TextField{.placeholder = "再次输入", .text = m_pw2, .secure = true, .onChange = bindText(m_pw2)});
    form.sections.push_back(std::move(fields));
    if (!m_err.empty())
        form.sections.push_back(
            ui::Section{.rows = {ui::Text{m_err, {.font = ui::Font::caption, .tint = ui::Tint::red}}}});
    form.sections.push_back(ui::Section{.rows = {ui::Button{.label = "保存密码", .action = [this] { save(); }}}});

    return ui::Page{.title = "设置密码",
                    .stackRoot = true,
                    .content = {std::move(form)},
                    .toolbar = {ui::Button{.label = "取消", .action = [this] { m_dismiss(); }}}};
}

void SetPasswordView::save() {
    // Length first, so two empty fields are told about the length, not the match.
    if (graphemeCount(m_pw) < minimumLength) {
        m_err = "密码至少 4 位";
    } else if (!canonicallyEqual(m_pw, m_pw2)) {
        // The comparison is by canonical equivalence, so "é" typed as one code point matches "e"
        // with a combining accent.
        m_err = "两次输入不一致";
    } else {
        // Must come before the dismissal, because the access screen reads the stored flag again
        // when the sheet closes.
        AccessPassword::set(m_settings, m_pw);
        m_dismiss();
        return;
    }
    publish();
}

}  // namespace brevalon
