#include "base/observable.h"

#include <vector>

namespace brevalon {

Subscription Observable::subscribe(std::function<void()> observer) {
    long id = m_nextId++;
    (*m_observers)[id] = std::move(observer);
    std::weak_ptr<Observers> weak = m_observers;
    return Subscription([weak, id] {
        if (auto observers = weak.lock()) observers->erase(id);
    });
}

void Observable::publish() {
    // Copy the ids first: an observer may drop its own or another's subscription.
    std::vector<long> ids;
    ids.reserve(m_observers->size());
    for (const auto& [id, _] : *m_observers) ids.push_back(id);
    auto keepAlive = m_observers;
    for (long id : ids) {
        auto it = keepAlive->find(id);
        if (it == keepAlive->end()) continue;
        auto observer = it->second;
        observer();
    }
}

}  // namespace brevalon
