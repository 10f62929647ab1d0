#pragma once

#include <functional>
#include <map>
#include <memory>

#include "base/observable.h"
#include "board/page_message.h"

namespace brevalon {

// The messages of every board page the composition made, after the bridge has handled each,
// for whoever listens across pages (the reminders, a start-up measure). One per composition;
// main thread only. Listeners may come and go while being called.
class PageMessages {
public:
    using Listener = std::function<void(const PageMessage& message)>;

    [[nodiscard]] Subscription listen(Listener listener);
    void deliver(const PageMessage& message) const;

private:
    std::shared_ptr<std::map<long, Listener>> m_listeners = std::make_shared<std::map<long, Listener>>();
    long m_nextId = 0;
};

}  // namespace brevalon
