/*
 * Hands each delivered message to the current listeners in the order they subscribed, tolerating
 * changes to the list during the calls.
 */
#include "board/page_messages.h"

#include <vector>

namespace brevalon {

Subscription PageMessages::listen(Listener listener) {
    long id = m_nextId++;
    m_listeners->emplace(id, std::move(listener));
    // Weak, so a Subscription may outlive this object.
    return Subscription([weak = std::weak_ptr(m_listeners), id] {
        if (auto listeners = weak.lock()) listeners->erase(id);
    });
}

void PageMessages::deliver(const PageMessage& message) const {
    // Looked up one by one: a listener may end another's subscription.
    auto listeners = m_listeners;
    // Listeners added during delivery wait for the next message.
    std::vector<long> ids;
    for (const auto& entry : *listeners) ids.push_back(entry.first);
    for (long id : ids)
        if (auto it = listeners->find(id); it != listeners->end()) {
            // Copied, since a listener may erase its own entry while running.
            auto listener = it->second;
            listener(message);
        }
}

}  // namespace brevalon
