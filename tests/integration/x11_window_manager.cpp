/*
 * Overwrites the _NET_WM_STATE property of a window's X surface with either the full-screen atom
 * alone or an empty list, which needs a realized window on the X11 backend.
 */
#include "x11_window_manager.h"

// Xlib's macros (Status, None, Bool…) stay inside this file.
#include <X11/Xatom.h>
#include <gdk/x11/gdkx.h>

namespace brevalon::testing {

void windowManagerSetsFullscreen(GtkWindow* window, bool on) {
    GdkSurface* surface = gtk_native_get_surface(GTK_NATIVE(window));
    GdkDisplay* display = gdk_surface_get_display(surface);
    Display* x = gdk_x11_display_get_xdisplay(display);
    Atom state = gdk_x11_get_xatom_by_name_for_display(display, "_NET_WM_STATE");
    Atom fullscreen = gdk_x11_get_xatom_by_name_for_display(display, "_NET_WM_STATE_FULLSCREEN");
    XChangeProperty(x, gdk_x11_surface_get_xid(surface), state, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&fullscreen), on ? 1 : 0);
    // Pushes the buffered request out at once; it does not wait for the server to handle it.
    XFlush(x);
}

}  // namespace brevalon::testing
