/*
 * Reaches the current page through weak pointers, first to the coordinator and then to its view,
 * so a call after either is gone does nothing.
 */
#include "board/current_board.h"

#include "board/web_view_coordinator.h"
#include "platform/main_queue.h"
#include "platform/web_view.h"

namespace brevalon {

void CurrentBoard::evaluate(const std::string& script) const {
    auto coordinator = m_coordinator.lock();
    if (!coordinator) return;
    if (auto view = coordinator->web.lock()) view->evaluateScript(script);
}

void CurrentBoard::applyPack(const std::string& packJson) const {
    // The script is built before the hop, so the task does not rely on the caller's packJson.
    m_queue.post(
        m_lifetime.guard([this, script = WebViewCoordinator::applyPackScript(packJson)] { evaluate(script); }));
}

void CurrentBoard::sendConfiguration() const {
    if (auto coordinator = m_coordinator.lock()) coordinator->sendConfiguration();
}

}  // namespace brevalon
