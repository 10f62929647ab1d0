#pragma once

#include <gtk/gtk.h>

#include "ui/node.h"

namespace brevalon::gtk {

// An adaptive grid of cards: as many equal columns as fit at the grid's minimum width.
GtkWidget* cardGrid(const ui::Grid& grid);

}  // namespace brevalon::gtk
