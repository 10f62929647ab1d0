#pragma once

#include <gtk/gtk.h>

#include <memory>

#include "ui/screen.h"

namespace brevalon::gtk {

// A widget that shows a screen: its root page with the pages pushed from it, its sheets
// and alerts, rebuilt whenever the screen publishes. The widget keeps the screen alive.
GtkWidget* screenWidget(std::shared_ptr<ui::Screen> screen);

}  // namespace brevalon::gtk
