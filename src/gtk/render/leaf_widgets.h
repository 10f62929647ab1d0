#pragma once

#include <gtk/gtk.h>

#include <string>

#include "ui/node.h"

namespace brevalon::gtk {

// Widgets for the nodes that hold no other nodes.

// Plain text in its semantic style; never parsed as markup.
GtkWidget* textLabel(const ui::Text& text);

// The icon of a system symbol; a tile puts it on a rounded square of its tint, a round
// tile on a circle.
GtkWidget* symbolImage(const ui::Symbol& symbol);

// A bundled image by asset name ("BrandIcon").
GtkWidget* assetImage(const ui::Image& image);

// A button: its label and symbol, its role's colour, its enabled flag and its action.
GtkWidget* buttonWidget(const ui::Button& button);

GtkWidget* progressWidget(const ui::Progress& progress);

// The name a control with only an icon is read out by, and shown as its tooltip. A menu
// button's inner button gets it too: that is the control assistive technology reaches.
void setAccessibleName(GtkWidget* control, const std::string& name);

}  // namespace brevalon::gtk
