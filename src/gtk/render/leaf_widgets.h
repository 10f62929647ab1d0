#pragma once

#include <gtk/gtk.h>

#include "ui/node.h"

namespace brevalon::gtk {

// Widgets for the nodes that hold no other nodes.

// Plain text in its semantic style; never parsed as markup.
GtkWidget* textLabel(const ui::Text& text);

// The icon of a system symbol; a tile puts it on a rounded square of its tint.
GtkWidget* symbolImage(const ui::Symbol& symbol);

// A bundled image by asset name ("BrandIcon").
GtkWidget* assetImage(const ui::Image& image);

// A button: its label and symbol, its role's colour, its enabled flag and its action.
GtkWidget* buttonWidget(const ui::Button& button);

GtkWidget* progressWidget(const ui::Progress& progress);

}  // namespace brevalon::gtk
