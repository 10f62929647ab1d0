#pragma once

#include "ui/screen.h"

namespace brevalon {

class Settings;

// "访问与安全": the switch that turns the access password on or off, and the button that
// changes it. It does not present the password sheet itself: it raises showSetPW, which the
// settings screen owns and presents the sheet for.
class AccessSettingsView : public ui::Screen {
public:
    // pwEnabled is the flag as the settings list read it. When the sheet closes (showSetPW
    // falls), the flag is read again, as the settings list would hand it over anew.
    AccessSettingsView(Settings& settings, bool pwEnabled, ui::Flag showSetPW);

    bool pwEnabled() const { return m_pwEnabled; }

    ui::Node body() override;

private:
    void switchChanged(bool on);

    Settings& m_settings;
    bool m_pwEnabled;
    ui::Flag m_showSetPW;
    Subscription m_sheetChanges;
};

}  // namespace brevalon
