#include "app/brevalon_app.h"

#include <utility>

#include "board/current_board.h"
#include "platform/pasteboard.h"
#include "platform/settings.h"
#include "stores/ai_key_store.h"
#include "stores/native_store.h"
#include "themes/bridge/bridge_receiver.h"
#include "themes/colour/app_theme.h"
#include "themes/library/theme_library.h"
#include "update/hot_update.h"

namespace brevalon {

BrevalonApp::BrevalonApp(Stores stores, Hooks hooks, NotificationCenter& center, Pasteboard& pasteboard,
                         const CurrentBoard& board)
    : m_stores(std::move(stores)), m_hooks(std::move(hooks)), m_center(center), m_pasteboard(pasteboard) {
    // Key texts found after the page asked for its configuration would otherwise reach it
    // only at its next load: the user's own key would go unused for the whole run.
    if (m_stores.keys) m_stores.keys->onKeyTextsArrived([&board] { board.sendConfiguration(); });
    // A desktop has no share sheet; the clipboard is what every other app can paste from.
    m_shares = m_center.addObserver(notifications::shareText, [this](const NotificationObject& object) {
        auto text = std::get_if<std::string>(&object);
        if (!text) return;
        m_pasteboard.writeText(*text);
        m_center.post(notifications::bridgeMessage, std::string(sharedNotice));
    });
}

void BrevalonApp::firstAppearance() {
    if (m_appeared) return;
    m_appeared = true;
    m_stores.hot.checkForUpdate();
    if (const auto& id = m_stores.library.activePackID())
        if (auto pack = m_stores.library.packWithID(*id)) m_stores.appTheme.apply(*pack);
}

void BrevalonApp::phaseChanged(ScenePhase phase) {
    if (phase == m_phase) return;
    m_phase = phase;
    switch (phase) {
        case ScenePhase::background:
            m_stores.store->save();
            if (m_hooks.lockSettings) m_hooks.lockSettings();
            if (m_hooks.keepBoardSnapshot) m_hooks.keepBoardSnapshot();
            break;
        case ScenePhase::active:
            m_stores.hot.checkForUpdate();
            break;
        case ScenePhase::inactive:
            break;
    }
}

void BrevalonApp::open(const std::string& url) {
    if (m_hooks.receiver) m_hooks.receiver().handle(url, m_stores.library);
}

void BrevalonApp::quit() {
    m_stores.store->save();
    logFailure(m_stores.settings.flush(), "saving the settings at quit");
    // The store lives on past the files and the queue its caches walk uses.
    m_stores.store->finishMeasuring();
}

}  // namespace brevalon
