#pragma once

#include <adwaita.h>

namespace brevalon::gtk {

// An AdwApplication that runs a task of the primary instance before the toolkit's own start-up
// (libadwaita's and GTK's, which load styles, icons and the display): work handed to other
// processes there (the web engine's) then overlaps it. Handlers of the "startup" signal run
// after that start-up, too late for this; a remote instance never starts up, so never runs it.
// The task gets data; both must stay valid until start-up.
AdwApplication* engineFirstApplicationNew(const char* id, GApplicationFlags flags, void (*beforeStartup)(gpointer),
                                          gpointer data);

}  // namespace brevalon::gtk
