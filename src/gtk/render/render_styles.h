#pragma once

#include <gtk/gtk.h>

#include "ui/node.h"

namespace brevalon::gtk {

// The look of the semantic roles (fonts, tints, tiles, badges, cards): a few CSS classes
// defined once for the display, on top of libadwaita's own (title-2, heading, caption,
// dim-label, error). Idempotent; every renderer entry point calls it.
void ensureRenderStyles();

// The CSS class that colours a widget with this tint; nullptr for the default colour.
const char* tintClass(ui::Tint tint);

// Adds the classes of a text style to a label.
void addTextStyle(GtkWidget* label, const ui::Style& style);

// Adds the tint class (if any) to a widget.
void addTint(GtkWidget* widget, ui::Tint tint);

}  // namespace brevalon::gtk
