#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>

namespace brevalon {

// A task posted for later. Dropping the handle, or cancel(), means the task never runs and
// what it holds is let go at once; detach() lets it run whatever becomes of the handle. Safe
// to cancel from any thread; a task already running finishes.
class [[nodiscard]] PostedTask {
public:
    PostedTask() = default;
    PostedTask(PostedTask&&) noexcept = default;
    PostedTask& operator=(PostedTask&& other) noexcept {
        if (this != &other) {
            cancel();
            m_slot = std::move(other.m_slot);
        }
        return *this;
    }
    ~PostedTask() { cancel(); }

    void cancel();
    void detach() { m_slot.reset(); }
    // The task is still to run: neither run, nor cancelled, nor detached.
    bool pending() const;

    // For a queue: the handle for task, and what the queue runs when the task is due (which
    // does nothing once the handle has cancelled it).
    static std::pair<PostedTask, std::function<void()>> wrap(std::function<void()> task);

private:
    struct Slot {
        std::mutex mutex;
        std::function<void()> task;
    };
    explicit PostedTask(std::shared_ptr<Slot> slot) : m_slot(std::move(slot)) {}
    std::shared_ptr<Slot> m_slot;
};

// The main thread's queue. Everything that touches store state runs through it.
// post() and postAfter() may be called from any thread; tasks run in order, on the main thread.
class MainQueue {
public:
    virtual ~MainQueue() = default;
    virtual void post(std::function<void()> task) = 0;
    // The task runs after delay as long as the handle is kept (or detached).
    virtual PostedTask postAfter(std::chrono::milliseconds delay, std::function<void()> task) = 0;
};

}  // namespace brevalon
