/*
 * Checks that a group's notify callback waits for the last leave() and then goes to the main
 * queue, where the fake holds it until runPending().
 */
#include <gtest/gtest.h>

#include "fakes/manual_main_queue.h"
#include "platform/dispatch_group.h"

using namespace brevalon;

TEST(DispatchGroup, NotifiesOnMainQueueWhenAllLeft) {
    fakes::ManualMainQueue queue;
    DispatchGroup group(queue);
    bool done = false;
    group.enter();
    group.enter();
    group.notify([&] { done = true; });
    group.leave();
    queue.runPending();
    EXPECT_FALSE(done);
    group.leave();
    EXPECT_FALSE(done);  // queued, not run inline
    queue.runPending();
    EXPECT_TRUE(done);
}
