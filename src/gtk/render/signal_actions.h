#pragma once

#include <glib-object.h>

#include <functional>
#include <string>

namespace brevalon::gtk {

// Connects a C++ callable to a GObject signal; the callable lives as long as the connection.
// Each runs on a copy, so a callable whose widget is destroyed by its own action (a rebuild,
// a closing window) finishes safely.

// Signals with no arguments beyond the instance: "clicked", "activated", "entry-activated".
gulong onSignal(gpointer instance, const char* signal, std::function<void()> action);

// "notify::property".
gulong onNotify(gpointer instance, const char* property, std::function<void()> action);

// "close-request" of a window: the action runs and the window is allowed to close.
gulong onCloseRequest(gpointer instance, std::function<void()> action);

// "response" of an AdwMessageDialog, with the response id.
gulong onResponse(gpointer instance, std::function<void(const std::string&)> action);

// "response" of a GtkNativeDialog (or GtkDialog), with the response id (GTK_RESPONSE_ACCEPT, …).
gulong onDialogResponse(gpointer instance, std::function<void(int)> action);

// "activate" of a GSimpleAction, with its parameter (null for an action without one).
gulong onActivate(gpointer action, std::function<void(GVariant* parameter)> run);

}  // namespace brevalon::gtk
