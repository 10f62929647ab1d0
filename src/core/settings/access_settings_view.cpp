/*
 * Draws the password switch from a cached copy of the stored flag. Switching on only raises the
 * shared sheet flag, while switching off goes to AccessPassword at once; the copy is read again
 * when the sheet flag falls, so a cancelled first setup puts the switch back to off.
 */
#include "settings/access_settings_view.h"

#include <utility>

#include "stores/access_password.h"

namespace brevalon {

AccessSettingsView::AccessSettingsView(Settings& settings, bool pwEnabled, ui::Flag showSetPW)
    : m_settings(settings), m_pwEnabled(pwEnabled), m_showSetPW(std::move(showSetPW)) {
    m_sheetChanges = m_showSetPW->subscribe([this] {
        if (!m_showSetPW->get()) m_pwEnabled = AccessPassword::isEnabled(m_settings);
        publish();
    });
}

ui::Node AccessSettingsView::body() {
    ui::Section section{.header = "访问", .footer = "默认无密码，打开即用。开启后，进入「设置」需输入你自定义的密码。"};
    auto onChange = [this](bool on) { switchChanged(on); };
    section.rows.push_back(
        ui::Toggle{.label = "自定义访问密码", .symbol = "lock.shield", .isOn = m_pwEnabled, .onChange = onChange});
    if (m_pwEnabled)
        section.rows.push_back(
            ui::Button{.label = "修改访问密码", .symbol = "key.fill", .action = [this] { m_showSetPW->set(true); }});

    return ui::Page{.title = "访问与安全", .content = {ui::List{.sections = {std::move(section)}}}};
}

void AccessSettingsView::switchChanged(bool on) {
    if (on) {
        // Nothing is stored until the sheet saves a password; "取消" leaves it off.
        m_showSetPW->set(true);
        return;
    }
    AccessPassword::disable(m_settings);
    m_pwEnabled = false;
    // The sheet flag does not change on this path, so its subscription will not redraw the screen.
    publish();
}

}  // namespace brevalon
