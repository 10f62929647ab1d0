#pragma once

#include <map>
#include <string>

#include "platform/credentials.h"
#include "platform/main_queue.h"

namespace brevalon::fakes {

// Credential storage in a map. Completions are posted to the main queue, as the real
// store's are, so nothing completes until the test runs the queue. With reachable false
// every call fails and available() turns false after the first failure.
class MemoryCredentials : public Credentials {
public:
    explicit MemoryCredentials(MainQueue& queue) : m_queue(queue) {}

    bool available() const override { return m_available; }

    void store(const std::string& id, const std::string& secret, std::function<void(bool)> completion) override {
        ++stores;
        finish([=, this] { items[id] = secret; }, [completion](bool ok) { completion(ok); });
    }
    void lookup(const std::string& id, std::function<void(std::optional<std::string>)> completion) override {
        ++lookups;
        m_queue.post([=, this] {
            bool cameBack = settle();
            auto it = items.find(id);
            completion(reachable && it != items.end() ? std::optional<std::string>(it->second) : std::nullopt);
            if (cameBack && m_reachableAgain) m_reachableAgain();
        });
    }
    void remove(const std::string& id, std::function<void(bool)> completion) override {
        finish([=, this] { items.erase(id); }, [completion](bool ok) { completion(ok); });
    }

    void setReachableAgainListener(std::function<void()> listener) override { m_reachableAgain = std::move(listener); }
    // The provider shows up again (as its bus name appearing would say); settles on the queue.
    void comeBack() {
        reachable = true;
        m_queue.post([this] {
            if (settle() && m_reachableAgain) m_reachableAgain();
        });
    }

    std::map<std::string, std::string> items;
    bool reachable = true;
    int stores = 0;
    int lookups = 0;

private:
    template <class Change, class Done>
    void finish(Change change, Done done) {
        m_queue.post([=, this] {
            bool cameBack = settle();
            if (reachable) change();
            done(reachable);
            if (cameBack && m_reachableAgain) m_reachableAgain();
        });
    }

    // Availability follows the call that just ended; true when it turned from false to true.
    bool settle() {
        bool cameBack = !m_available && reachable;
        m_available = reachable;
        return cameBack;
    }

    MainQueue& m_queue;
    bool m_available = true;
    std::function<void()> m_reachableAgain;
};

}  // namespace brevalon::fakes
