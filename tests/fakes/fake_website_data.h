#pragma once

#include <functional>
#include <vector>

#include "platform/main_queue.h"
#include "platform/website_data.h"

namespace brevalon::fakes {

// Records each removal; completes it on the main queue when the test calls complete().
class FakeWebsiteData : public WebsiteData {
public:
    explicit FakeWebsiteData(MainQueue& queue) : m_queue(queue) {}
    void removeAll(std::function<void()> completion) override {
        pending.push_back(std::move(completion));
        ++removals;
    }
    void complete() {
        for (auto& c : pending) m_queue.post(std::move(c));
        pending.clear();
    }

    int removals = 0;
    std::vector<std::function<void()>> pending;

private:
    MainQueue& m_queue;
};

}  // namespace brevalon::fakes
