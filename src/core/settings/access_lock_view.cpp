#include "settings/access_lock_view.h"

#include <openssl/crypto.h>

#include "stores/access_password.h"

namespace brevalon {

namespace {

// Compares without an early exit, so the time taken says nothing of how much matched.
bool sameDigest(const std::string& a, const std::string& b) {
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace

AccessLockView::AccessLockView(Settings& settings) : m_settings(settings) {}

bool AccessLockView::isLocked() {
    // A flag without a readable digest cannot be checked against anything; locking on it
    // would shut the user out of Settings for good, and so out of turning it off.
    if (!AccessPassword::isEnabled(m_settings) || !AccessPassword::storedDigest(m_settings)) m_locked = false;
    return m_locked;
}

void AccessLockView::lock() {
    m_locked = true;
    m_entry.clear();
    m_err.clear();
    publish();
}

ui::Node AccessLockView::body() {
    ui::Section field{.header = "访问密码", .footer = "已开启自定义访问密码，输入后进入「设置」。"};
    field.rows.push_back(ui::TextField{.placeholder = "输入访问密码",
                                       .text = m_entry,
                                       .secure = true,
                                       .onChange = bindText(m_entry),
                                       .onSubmit = [this] { unlock(); }});

    ui::List list;
    list.sections.push_back(std::move(field));
    if (!m_err.empty())
        list.sections.push_back(
            ui::Section{.rows = {ui::Text{m_err, {.font = ui::Font::caption, .tint = ui::Tint::red}}}});
    list.sections.push_back(
        ui::Section{.rows = {ui::Button{.label = "解锁", .symbol = "lock.open", .action = [this] { unlock(); }}}});

    return ui::Page{
        .title = "设置", .titleDisplay = ui::TitleDisplay::large, .stackRoot = true, .content = {std::move(list)}};
}

void AccessLockView::unlock() {
    auto stored = AccessPassword::storedDigest(m_settings);
    if (!stored || sameDigest(AccessPassword::digest(m_entry), *stored)) {
        m_locked = false;
        m_err.clear();
    } else {
        m_err = "密码错误";
    }
    m_entry.clear();
    publish();
}

}  // namespace brevalon
