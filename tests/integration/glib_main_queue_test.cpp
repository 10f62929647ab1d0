/*
 * Checks that tasks posted to the queue at once, with a delay or from another thread run in order
 * on the GLib main context.
 */
#include <gtest/gtest.h>

#include <glib.h>

#include <thread>
#include <vector>

#include "gtk/glib_main_queue.h"

using namespace brevalon;

TEST(GlibMainQueue, RunsTasksInOrderFromAnyThread) {
    gtk::GlibMainQueue queue;
    std::vector<int> order;
    // Posted first but due last.
    queue.postAfter(std::chrono::milliseconds(30), [&] { order.push_back(3); });
    queue.post([&] { order.push_back(1); });
    std::thread([&] { queue.post([&] { order.push_back(2); }); }).join();
    gint64 deadline = g_get_monotonic_time() + 5 * G_USEC_PER_SEC;
    while (order.size() < 3 && g_get_monotonic_time() < deadline) g_main_context_iteration(nullptr, TRUE);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}
