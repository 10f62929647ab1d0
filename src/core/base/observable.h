#pragma once

#include <functional>
#include <map>
#include <memory>
#include <utility>

namespace brevalon {

// Ends its observation when dropped. Safe to outlive what it observes.
class Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::function<void()> cancel) : m_cancel(std::move(cancel)) {}
    Subscription(Subscription&& other) noexcept : m_cancel(std::exchange(other.m_cancel, nullptr)) {}
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            cancel();
            m_cancel = std::exchange(other.m_cancel, nullptr);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { cancel(); }

    void cancel() {
        if (m_cancel) std::exchange(m_cancel, nullptr)();
    }

private:
    std::function<void()> m_cancel;
};

// A store whose published fields changed calls publish(); every subscriber runs, in the
// order it subscribed. Subscribers may subscribe or unsubscribe while being called.
class Observable {
public:
    Observable() = default;
    Observable(const Observable&) = delete;
    Observable& operator=(const Observable&) = delete;
    virtual ~Observable() = default;

    [[nodiscard]] Subscription subscribe(std::function<void()> observer);

protected:
    void publish();

private:
    using Observers = std::map<long, std::function<void()>>;
    std::shared_ptr<Observers> m_observers = std::make_shared<Observers>();
    long m_nextId = 0;
};

}  // namespace brevalon
