#pragma once

#include <memory>
#include <string>

#include "base/lifetime.h"

namespace brevalon {

class MainQueue;
class WebViewCoordinator;

// The board page the app speaks to outside an answer to the page's own message: a theme
// chosen in the gallery, a pack imported, the configuration once key texts arrive, the
// reminder's "tomorrow". That is the newest board host's page: each host points this at its
// coordinator when it makes its web view. One per composition; main thread only.
class CurrentBoard {
public:
    explicit CurrentBoard(MainQueue& queue) : m_queue(queue) {}

    void set(const std::shared_ptr<WebViewCoordinator>& coordinator) { m_coordinator = coordinator; }
    void clear() { m_coordinator.reset(); }
    std::shared_ptr<WebViewCoordinator> coordinator() const { return m_coordinator.lock(); }

    // Runs script in the current page now; nothing when there is none.
    void evaluate(const std::string& script) const;
    // Sends a theme pack (its JSON text) one hop later on the main queue, to whichever page is
    // current then.
    void applyPack(const std::string& packJson) const;
    // The configuration script again, to the current page.
    void sendConfiguration() const;

private:
    MainQueue& m_queue;
    std::weak_ptr<WebViewCoordinator> m_coordinator;
    Lifetime m_lifetime;  // for the hop to the main queue
};

}  // namespace brevalon
