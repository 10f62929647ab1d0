#include "board/board_host.h"

#include "base/uuid.h"
#include "board/current_board.h"
#include "board/web_view_coordinator.h"
#include "platform/main_queue.h"

namespace brevalon {

BoardHost::BoardHost(Dependencies dependencies) : m_deps(std::move(dependencies)), m_reloadToken(makeUuid()) {
    auto& center = m_deps.center;
    // A new page: load it. The previous one put back after a page that did not start, or the
    // same page again after its web process failed: load it into a fresh process.
    m_observations.push_back(
        center.addObserver(notifications::hotUpdateApplied, [this](const NotificationObject&) { reload(false); }));
    for (const char* name : {notifications::hotUpdateRolledBack, notifications::boardRestart})
        m_observations.push_back(center.addObserver(name, [this](const NotificationObject&) { reload(true); }));
    m_observations.push_back(center.addObserver(notifications::applyThemeByName, [this](const NotificationObject& o) {
        if (auto script = std::get_if<std::string>(&o)) m_deps.board.evaluate(*script);
    }));
    m_observations.push_back(center.addObserver(notifications::applyThemePack, [this](const NotificationObject& o) {
        if (auto pack = std::get_if<std::string>(&o)) m_deps.board.applyPack(*pack);
    }));
    m_observations.push_back(
        center.addObserver(notifications::bridgeMessage, [this](const NotificationObject& o) { showToast(o); }));
}

void BoardHost::reload(bool fresh) {
    m_reloadToken = makeUuid();
    m_fresh = fresh;
    publish();
}

void BoardHost::setSaveFailing(bool failing) {
    if (failing == m_saveFailing) return;
    m_saveFailing = failing;
    publish();
}

bool BoardHost::loadIfNeeded(WebViewCoordinator& coordinator) const {
    if (coordinator.lastToken == m_reloadToken) return false;
    coordinator.lastToken = m_reloadToken;
    return true;
}

void BoardHost::applyCurrentTheme() {
    if (auto pack = m_deps.activePackJson ? m_deps.activePackJson() : std::nullopt) m_deps.board.applyPack(*pack);
}

void BoardHost::saveData() {
    if (m_deps.saveStore) m_deps.saveStore();
}

// Every message gets its own hide timer and none is cancelled: a second message replaces
// the text at once but the first one's timer still ends the toast on schedule.
void BoardHost::showToast(const NotificationObject& object) {
    auto text = std::get_if<std::string>(&object);
    m_bridgeText = text ? *text : std::string();
    m_showBridgeToast = true;
    publish();
    std::erase_if(m_toastTimers, [](const PostedTask& timer) { return !timer.pending(); });
    m_toastTimers.push_back(m_deps.queue.postAfter(toastDuration, [this] {
        m_showBridgeToast = false;
        publish();
    }));
}

void BoardHost::setCoverPicture(std::optional<BoardSnapshot::Shown> picture) {
    if (!m_coverShown) return;
    if (picture == m_coverPicture) return;
    m_coverPicture = std::move(picture);
    publish();
}

void BoardHost::pageReady() {
    if (!m_coverShown) return;
    m_coverShown = false;
    m_coverPicture.reset();
    publish();
}

}  // namespace brevalon
