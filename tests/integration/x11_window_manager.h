#pragma once

#include <gtk/gtk.h>

namespace brevalon::testing {

// Plays the window manager's part on the X display, which runs none in the tests: sets the
// window's _NET_WM_STATE full-screen or not, as a window manager does when its own
// full-screen key is pressed (or when it grants the app's request).
void windowManagerSetsFullscreen(GtkWindow* window, bool on);

}  // namespace brevalon::testing
