/*
 * Drives GlibMainQueue on the default GLib main context: the tests queue tasks that append a
 * number to a vector, turn the loop until enough have run or five seconds pass, then compare the
 * whole sequence.
 */
#include <gtest/gtest.h>

#include <glib.h>

#include <memory>
#include <thread>
#include <vector>

#include "gtk/backends/glib_main_queue.h"

using namespace brevalon;

TEST(GlibMainQueue, RunsTasksInOrderFromAnyThread) {
    gtk::GlibMainQueue queue;
    std::vector<int> order;
    // Queued first but due last, so 1, 2, 3 shows that the delay decides and not the order of the
    // calls.
    auto third = queue.postAfter(std::chrono::milliseconds(30), [&] { order.push_back(3); });
    queue.post([&] { order.push_back(1); });
    // The join puts this post after the one above, which fixes the expected order.
    std::thread([&] { queue.post([&] { order.push_back(2); }); }).join();
    gint64 deadline = g_get_monotonic_time() + 5 * G_USEC_PER_SEC;
    while (order.size() < 3 && g_get_monotonic_time() < deadline) g_main_context_iteration(nullptr, TRUE);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST(GlibMainQueue, ALaterTaskRunsOnlyWhileItsHandleIsKeptOrDetached) {
    gtk::GlibMainQueue queue;
    std::vector<int> ran;
    auto held = std::make_shared<int>(0);
    {
        // The closure's copy of held raises its count to 2 until the handle goes out of scope.
        auto dropped = queue.postAfter(std::chrono::milliseconds(1), [&ran, held] { ran.push_back(1); });
    }
    EXPECT_EQ(held.use_count(), 1) << "a dropped task lets go of what it holds at once";
    auto cancelled = queue.postAfter(std::chrono::milliseconds(1), [&] { ran.push_back(2); });
    cancelled.cancel();
    queue.postAfter(std::chrono::milliseconds(1), [&] { ran.push_back(3); }).detach();
    auto kept = queue.postAfter(std::chrono::milliseconds(20), [&] { ran.push_back(4); });
    EXPECT_TRUE(kept.pending());
    gint64 deadline = g_get_monotonic_time() + 5 * G_USEC_PER_SEC;
    while (ran.size() < 2 && g_get_monotonic_time() < deadline) g_main_context_iteration(nullptr, TRUE);
    EXPECT_EQ(ran, (std::vector<int>{3, 4}));
    EXPECT_FALSE(kept.pending());
}
