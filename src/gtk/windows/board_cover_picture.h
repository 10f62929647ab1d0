#pragma once

#include <filesystem>
#include <functional>

#include <gtk/gtk.h>

namespace brevalon::gtk {

// What the board's cover paints until the page is up: the empty board in the page's colours,
// and over it the board as last kept, at the width it was laid out for (any other width gets
// the empty board alone). The kept picture is the decoded texture itself, handed to the
// renderer as it is: no second copy of its pixels is made to draw it.
GtkWidget* boardCoverPictureNew(std::function<bool()> dark);
// texture: null for the empty board; the widget holds its own reference until replaced.
void boardCoverPictureSet(GtkWidget* cover, GdkTexture* texture, int width);
bool boardCoverPictureFits(GtkWidget* cover);

// The kept picture decoded, or null. The app's own file, yet read as outside input: nothing
// far larger than a screen's worth of pixels is decoded.
GdkTexture* keptPictureTexture(const std::filesystem::path& file);

}  // namespace brevalon::gtk
