/*
 * Runs tasks on GLib's default main loop, at once or after a delay, each from a heap-held function
 * that GLib owns until its source ends.
 */
#include "gtk/glib_main_queue.h"

#include <glib.h>

namespace brevalon::gtk {

namespace {

gboolean runOnce(gpointer data) {
    (*static_cast<std::function<void()>*>(data))();
    // Removing the source makes GLib call destroyTask, which frees the function.
    return G_SOURCE_REMOVE;
}

void destroyTask(gpointer data) {
    delete static_cast<std::function<void()>*>(data);
}

}  // namespace

void GlibMainQueue::post(std::function<void()> task) {
    g_idle_add_full(G_PRIORITY_DEFAULT, runOnce, new std::function<void()>(std::move(task)), destroyTask);
}

void GlibMainQueue::postAfter(std::chrono::milliseconds delay, std::function<void()> task) {
    g_timeout_add_full(G_PRIORITY_DEFAULT, static_cast<guint>(delay.count()), runOnce,
                       new std::function<void()>(std::move(task)), destroyTask);
}

}  // namespace brevalon::gtk
