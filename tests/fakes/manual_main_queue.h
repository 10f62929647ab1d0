#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <utility>

#include "platform/main_queue.h"

namespace brevalon::fakes {

// A main queue with virtual time. Nothing runs until the test says so:
// runPending() runs what is due now; advance(d) moves the clock forward, running each task
// as its time comes, in time order and, for equal times, in the order posted.
// Like the real queue, it takes tasks from any thread; they still run only on the test's.
// A cancelled postAfter task stays pending, empty, until its time, as on the real queue.
class ManualMainQueue : public MainQueue {
public:
    using Clock = std::chrono::milliseconds;

    void post(std::function<void()> task) override { schedule(Clock(0), std::move(task)); }
    PostedTask postAfter(std::chrono::milliseconds delay, std::function<void()> task) override {
        auto [handle, run] = PostedTask::wrap(std::move(task));
        schedule(delay, std::move(run));
        return std::move(handle);
    }

    void runPending() { advance(Clock(0)); }
    void advance(std::chrono::duration<double> by) {
        std::unique_lock lock(m_mutex);
        auto target = m_now + std::chrono::duration_cast<Clock>(by);
        while (!m_tasks.empty() && m_tasks.begin()->first.first <= target) {
            auto node = m_tasks.extract(m_tasks.begin());
            m_now = node.key().first;
            lock.unlock();
            node.mapped()();
            lock.lock();
        }
        m_now = target;
    }

    // Waits, in real time, until `count` tasks are due now (posted from another thread, say);
    // false at the deadline.
    bool waitForTasks(std::size_t count = 1, std::chrono::milliseconds deadline = std::chrono::seconds(10)) {
        std::unique_lock lock(m_mutex);
        return m_posted.wait_for(lock, deadline, [&] {
            std::size_t due = 0;
            for (auto it = m_tasks.begin(); it != m_tasks.end() && it->first.first <= m_now; ++it) ++due;
            return due >= count;
        });
    }

    // Runs what other threads post, as it comes, until done() holds; false when nothing came
    // for a deadline's time. For work that reports back through the queue (a save's worker).
    bool runPostedUntil(const std::function<bool()>& done) {
        while (!done()) {
            if (!waitForTasks()) return false;
            runPending();
        }
        return true;
    }

    Clock now() const {
        std::lock_guard lock(m_mutex);
        return m_now;
    }
    std::size_t pendingCount() const {
        std::lock_guard lock(m_mutex);
        return m_tasks.size();
    }

private:
    void schedule(std::chrono::milliseconds delay, std::function<void()> task) {
        {
            std::lock_guard lock(m_mutex);
            m_tasks.emplace(std::make_pair(m_now + delay, m_sequence++), std::move(task));
        }
        m_posted.notify_all();
    }

    mutable std::mutex m_mutex;
    std::condition_variable m_posted;
    Clock m_now{0};
    long m_sequence = 0;
    std::map<std::pair<Clock, long>, std::function<void()>> m_tasks;
};

}  // namespace brevalon::fakes
