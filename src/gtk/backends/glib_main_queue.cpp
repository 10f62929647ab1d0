#include "gtk/backends/glib_main_queue.h"

#include <glib.h>

namespace brevalon::gtk {

namespace {

gboolean runOnce(gpointer data) {
    (*static_cast<std::function<void()>*>(data))();
    return G_SOURCE_REMOVE;
}

void destroyTask(gpointer data) {
    delete static_cast<std::function<void()>*>(data);
}

}  // namespace

void GlibMainQueue::post(std::function<void()> task) {
    g_idle_add_full(G_PRIORITY_DEFAULT, runOnce, new std::function<void()>(std::move(task)), destroyTask);
}

// A cancelled task's source still fires once, empty: removing it from whichever thread cancels
// would race with its firing.
PostedTask GlibMainQueue::postAfter(std::chrono::milliseconds delay, std::function<void()> task) {
    auto [handle, run] = PostedTask::wrap(std::move(task));
    g_timeout_add_full(G_PRIORITY_DEFAULT, static_cast<guint>(delay.count()), runOnce,
                       new std::function<void()>(std::move(run)), destroyTask);
    return std::move(handle);
}

}  // namespace brevalon::gtk
