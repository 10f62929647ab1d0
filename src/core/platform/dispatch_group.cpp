/*
 * Counts outstanding work under a mutex; whichever of leave() or notify() finds the count at zero
 * posts the waiting tasks.
 */
#include "platform/dispatch_group.h"

#include "platform/main_queue.h"

namespace brevalon {

void DispatchGroup::enter() {
    std::lock_guard lock(m_mutex);
    ++m_count;
}

void DispatchGroup::leave() {
    std::unique_lock lock(m_mutex);
    // An unmatched leave() stays at zero; a negative count would fail flushLocked()'s test.
    if (m_count > 0) --m_count;
    flushLocked(lock);
}

void DispatchGroup::notify(std::function<void()> task) {
    std::unique_lock lock(m_mutex);
    m_waiting.push_back(std::move(task));
    flushLocked(lock);
}

void DispatchGroup::flushLocked(std::unique_lock<std::mutex>& lock) {
    if (m_count != 0 || m_waiting.empty()) return;
    // Emptied under the lock, so no task is posted twice.
    auto tasks = std::exchange(m_waiting, {});
    lock.unlock();
    for (auto& task : tasks) m_queue.post(std::move(task));
}

}  // namespace brevalon
