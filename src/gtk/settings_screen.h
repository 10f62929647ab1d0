#pragma once

#include <memory>

#include "ui/screen.h"

namespace brevalon {
class Settings;
}

namespace brevalon::gtk {

// The screen of the "设置" tab, behind the access lock.
std::shared_ptr<ui::Screen> makeSettingsScreen(Settings& settings);

}  // namespace brevalon::gtk
