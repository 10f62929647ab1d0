/*
 * Puts a task in a mutex-guarded slot shared by the handle and the queued closure; whichever
 * empties the slot first, a cancel or the run, decides whether the task runs.
 */
#include "platform/main_queue.h"

namespace brevalon {

void PostedTask::cancel() {
    if (!m_slot) return;
    std::function<void()> dropped;
    {
        std::lock_guard lock(m_slot->mutex);
        dropped = std::exchange(m_slot->task, nullptr);
    }
    m_slot.reset();
    // dropped goes here, outside the lock: what it holds may post or cancel in turn.
}

bool PostedTask::pending() const {
    if (!m_slot) return false;
    std::lock_guard lock(m_slot->mutex);
    return static_cast<bool>(m_slot->task);
}

std::pair<PostedTask, std::function<void()>> PostedTask::wrap(std::function<void()> task) {
    auto slot = std::make_shared<Slot>();
    slot->task = std::move(task);
    auto run = [slot] {
        std::function<void()> task;
        {
            std::lock_guard lock(slot->mutex);
            task = std::exchange(slot->task, nullptr);
        }
        // Called after the lock is released, so the task may cancel or query its own handle
        // without deadlock; pending() is already false by then.
        if (task) task();
    };
    return {PostedTask(std::move(slot)), std::move(run)};
}

}  // namespace brevalon
