#pragma once

#include <memory>

#include "app/brevalon_app.h"
#include "ui/screen.h"

namespace brevalon {
class Http;
class ReminderScheduler;
class Settings;
}  // namespace brevalon

namespace brevalon::gtk {

// The screen of the "设置" tab (shown behind the access lock), built on the shared stores.
std::shared_ptr<ui::Screen> makeSettingsScreen(Settings& settings, Http& http, const BrevalonApp::Stores& stores,
                                               ReminderScheduler* reminders);

}  // namespace brevalon::gtk
