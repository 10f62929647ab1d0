#include "gtk/settings_screen.h"

#include "settings/access_settings_view.h"
#include "stores/access_password.h"

namespace brevalon::gtk {

// The access section stands in for the full settings list until that screen exists.
std::shared_ptr<ui::Screen> makeSettingsScreen(Settings& settings) {
    return std::make_shared<AccessSettingsView>(settings, AccessPassword::isEnabled(settings),
                                                ui::State<bool>::make(false));
}

}  // namespace brevalon::gtk
