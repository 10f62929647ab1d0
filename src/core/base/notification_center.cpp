/*
 * Observers sit in a shared map under rising ids, so a post reaches them in the order they were
 * added; a Subscription holds only a weak reference and its id.
 */
#include "base/notification_center.h"

#include <vector>

namespace brevalon {

Subscription NotificationCenter::addObserver(const std::string& name, Observer observer) {
    long id = m_nextId++;
    (*m_entries)[id] = Entry{name, std::move(observer)};
    std::weak_ptr<Entries> weak = m_entries;
    return Subscription([weak, id] {
        if (auto entries = weak.lock()) entries->erase(id);
    });
}

void NotificationCenter::post(const std::string& name, const NotificationObject& object) {
    std::vector<long> ids;
    for (const auto& [id, entry] : *m_entries)
        if (entry.name == name) ids.push_back(id);
    auto keepAlive = m_entries;
    for (long id : ids) {
        auto it = keepAlive->find(id);
        if (it == keepAlive->end()) continue;
        // The copy keeps the function alive when the observer erases its own entry while running.
        auto observer = it->second.observer;
        observer(object);
    }
}

}  // namespace brevalon
