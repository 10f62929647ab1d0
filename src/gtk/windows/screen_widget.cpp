/*
 * Wraps a screen in a navigation stack widget, passing the shared pointer on.
 */
#include "gtk/windows/screen_widget.h"

#include <utility>

#include "gtk/render/navigation_stack.h"

namespace brevalon::gtk {

GtkWidget* screenWidget(std::shared_ptr<ui::Screen> screen) {
    return NavigationStack::create(std::move(screen), false);
}

}  // namespace brevalon::gtk
