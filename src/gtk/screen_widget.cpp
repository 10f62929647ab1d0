/*
 * Makes a label from the screen's page title, or an empty one when the body is no Page, and keeps
 * the screen alive through a heap-held shared_ptr that the label frees with itself.
 */
#include "gtk/screen_widget.h"

#include <adwaita.h>

namespace brevalon::gtk {

// Placeholder until the renderer lands: the page title alone.
GtkWidget* screenWidget(std::shared_ptr<ui::Screen> screen) {
    auto root = screen->body();
    const auto* page = root.as<ui::Page>();
    GtkWidget* label = gtk_label_new(page ? page->title.c_str() : "");
    auto* holder = new std::shared_ptr<ui::Screen>(std::move(screen));
    g_object_set_data_full(G_OBJECT(label), "brevalon-screen", holder,
                           [](gpointer p) { delete static_cast<std::shared_ptr<ui::Screen>*>(p); });
    return label;
}

}  // namespace brevalon::gtk
