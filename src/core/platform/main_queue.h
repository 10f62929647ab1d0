#pragma once

#include <chrono>
#include <functional>

namespace brevalon {

// The main thread's queue. Everything that touches store state runs through it.
// post() and postAfter() may be called from any thread; tasks run in order, on the main thread.
class MainQueue {
public:
    virtual ~MainQueue() = default;
    virtual void post(std::function<void()> task) = 0;
    virtual void postAfter(std::chrono::milliseconds delay, std::function<void()> task) = 0;
};

}  // namespace brevalon
