#pragma once

#include <functional>
#include <mutex>
#include <utility>
#include <vector>

namespace brevalon {

class MainQueue;

// Joins several pieces of work: enter() before each starts, leave() when each ends;
// notify() runs its task on the main queue once the count is back to zero
// (at once, queued, when nothing is outstanding). leave() may be called from any thread.
class DispatchGroup {
public:
    explicit DispatchGroup(MainQueue& queue) : m_queue(queue) {}

    void enter();
    void leave();
    void notify(std::function<void()> task);

private:
    void flushLocked(std::unique_lock<std::mutex>& lock);

    MainQueue& m_queue;
    std::mutex m_mutex;
    int m_count = 0;
    std::vector<std::function<void()>> m_waiting;
};

}  // namespace brevalon
