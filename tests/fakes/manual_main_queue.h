#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <utility>

#include "platform/main_queue.h"

namespace brevalon::fakes {

// A main queue with virtual time. Nothing runs until the test says so:
// runPending() runs what is due now; advance(d) moves the clock forward, running each task
// as its time comes, in time order and, for equal times, in the order posted.
class ManualMainQueue : public MainQueue {
public:
    using Clock = std::chrono::milliseconds;

    void post(std::function<void()> task) override { postAfter(Clock(0), std::move(task)); }
    void postAfter(std::chrono::milliseconds delay, std::function<void()> task) override {
        m_tasks.emplace(std::make_pair(m_now + delay, m_sequence++), std::move(task));
    }

    void runPending() { advance(Clock(0)); }
    void advance(std::chrono::duration<double> by) {
        auto target = m_now + std::chrono::duration_cast<Clock>(by);
        while (!m_tasks.empty() && m_tasks.begin()->first.first <= target) {
            auto node = m_tasks.extract(m_tasks.begin());
            m_now = node.key().first;
            node.mapped()();
        }
        m_now = target;
    }

    Clock now() const { return m_now; }
    std::size_t pendingCount() const { return m_tasks.size(); }

private:
    Clock m_now{0};
    long m_sequence = 0;
    std::map<std::pair<Clock, long>, std::function<void()>> m_tasks;
};

}  // namespace brevalon::fakes
