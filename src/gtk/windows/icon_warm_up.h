#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtk/gtk.h>

#include "platform/worker.h"

namespace brevalon::gtk {

// Looks up the first frame's icons on a worker while the engine starts on the main thread: the
// first look-up reads the icon theme's indexes and directories, which would otherwise happen
// while the window is first shown. GTK's icon theme allows look-ups from other threads once it
// has been made on the main thread, and locks itself against the main thread's own.
class IconWarmUp {
public:
    // Made on the main thread once the theme has all its folders (adding one, as libadwaita's
    // set-up does, makes the theme read everything anew at the next look-up).
    IconWarmUp(Worker& worker, std::vector<std::string> names);
    ~IconWarmUp();
    IconWarmUp(const IconWarmUp&) = delete;
    IconWarmUp& operator=(const IconWarmUp&) = delete;

private:
    GtkIconTheme* m_theme;
    std::unique_ptr<Worker::Job> m_job;
};

}  // namespace brevalon::gtk
