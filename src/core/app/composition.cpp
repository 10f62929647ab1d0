/*
 * Builds the stores, services and models in one constructor from the platform's backends and the
 * installation's values, then makes screens and board sessions from them on request. An object
 * handed on by dereference must already exist, so the order of construction matters. Things made
 * or changed later are reached through callbacks that look them up when they run, and through a
 * weak pointer to the newest board session, which carries the snapshot and appearance requests.
 * The destructor detaches the store's callback before the members go.
 */
#include "app/composition.h"

#include <cstdio>

#include "app/brevalon_app.h"
#include "app/page_answers.h"
#include "app/page_fullscreen.h"
#include "app/root_model.h"
#include "board/board_session.h"
#include "board/board_snapshot.h"
#include "build_info.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/local_calendar.h"
#include "settings/access_lock_view.h"
#include "settings/settings_view.h"
#include "stores/ai_key_store.h"
#include "stores/native_store.h"
#include "stores/subject_store.h"
#include "themes/bridge/bridge_receiver.h"
#include "themes/colour/app_theme.h"
#include "themes/library/theme_library.h"
#include "themes/screens/imported_folder_view.h"
#include "themes/screens/theme_gallery_view.h"
#include "update/hot_update.h"
#include "update/update_server.h"
#include "update/update_trust.h"

namespace brevalon {

// m_updateBase is worked out from m_values after the move, which holds because m_values is
// declared before it in the class; swapping the two members would read values not yet constructed.
Composition::Composition(const Platform& platform, Values values)
    : m_platform(platform),
      m_values(std::move(values)),
      m_updateBase(brevalon::updateServerBase(m_values.provisioning.updateBaseURL)),
      m_board(*platform.mainQueue),
      m_windowState(*platform.settings) {
    const Platform& p = m_platform;
    for (const auto& notice : m_values.provisioning.startNotices()) std::fprintf(stderr, "%s\n", notice.c_str());

    m_library = std::make_unique<ThemeLibrary>(*p.files, *p.settings, m_values.provisioning.packSigningSecret);
    m_store = NativeStore::create(*p.files, *p.mainQueue, *p.worker, *p.websiteData);
    // The configuration script reads subjects and the theme name when it is sent, by then both exist.
    m_keys =
        AIKeyStore::create(*p.settings, *p.credentials,
                           {[this] { return m_subjects->subjects(); }, [this] { return m_appTheme->themeName(); }});
    // HotUpdate::create dereferences m_trust on the next step, so the trust is built first.
    m_trust = std::make_unique<UpdateTrust>(*p.settings, *p.clock, m_values.provisioning.updateKeys);
    m_hot = HotUpdate::create({*p.settings, *p.files, *p.http, *p.mainQueue, m_center, *m_trust},
                              {.baseURL = m_updateBase, .builtInBoardDirectory = m_values.builtInBoardDirectory});
    m_appTheme = std::make_unique<AppTheme>(*p.settings, *p.mainQueue, p.accentSink);
    m_subjects = std::make_unique<SubjectStore>(*p.settings);
    // Reminders need their options, a calendar and a notifier. With one of them lacking,
    // m_reminders stays null, no list listener is registered below and the settings get a null
    // pointer.
    if (m_values.reminders && p.calendar && p.notifier)
        m_reminders = ReminderScheduler::create(
            {*p.settings, *p.files, *p.clock, *p.calendar, *p.mainQueue, *p.notifier}, *m_values.reminders);

    // The conditions are worked out anew on each call of the lambda, so a changed theme,
    // appearance or board release shows up without rebuilding the snapshot.
    m_snapshot = std::make_unique<BoardSnapshot>(BoardSnapshot::Dependencies{
        *p.files, *p.mainQueue, p.files->appSupportDirectory() / build::dataFolderName,
        [this]() -> std::optional<BoardSnapshot::Conditions> {
            std::optional<LocalDate> day = m_values.today;
            if (!day && m_platform.calendar && m_platform.clock)
                day = m_platform.calendar->dateAt(m_platform.clock->now());
            // No fixed day and no calendar or clock to ask: there are no conditions to give.
            if (!day) return std::nullopt;
            // The look joins theme and appearance in one text: a theme named "a" drawn dark gives
            // "a/dark", so turning light changes it to "a/light".
            return BoardSnapshot::Conditions{day->text(),
                                             m_appTheme->themeName() + (darkAppearance() ? "/dark" : "/light"),
                                             BoardSnapshot::releaseOf(m_hot->boardPageURL())};
        }});
    // The callback holds a plain pointer to the snapshot, so it must be taken off the store before
    // the snapshot is destroyed; the destructor does that. A failed removal is only printed.
    m_store->onCleared([snapshot = m_snapshot.get()] {
        if (auto gone = snapshot->remove(); !gone)
            std::fprintf(stderr, "brevalon: removing the board's snapshot: %s\n", gone.error().message.c_str());
    });

    m_lock = std::make_shared<AccessLockView>(*p.settings);
    // The hook below holds the lock view weakly, so it neither keeps the view alive nor fails once
    // it is gone.
    std::weak_ptr<AccessLockView> lock = m_lock;
    // The receiver is passed as a function, so building the app does not yet make it. The snapshot
    // hook looks up the newest session at the time it runs and does nothing if none is left.
    m_app = std::make_unique<BrevalonApp>(
        BrevalonApp::Stores{*m_library, m_store, m_keys, *m_hot, *m_appTheme, *p.settings},
        BrevalonApp::Hooks{[this]() -> BridgeReceiver& { return receiver(); },
                           [lock] {
                               if (auto l = lock.lock()) l->lock();
                           },
                           [this] {
                               if (auto session = m_newestSession.lock()) session->keepSnapshot();
                           }},
        m_center, *p.pasteboard, m_board);
    m_root = std::make_unique<RootModel>(m_center, *m_hot, *p.fileLauncher);
    m_pageFullscreen = std::make_unique<PageFullscreen>(*m_root, m_board, m_pageMessages);
    // Page messages of other kinds are passed over, and the weak pointer keeps this listener from
    // prolonging the scheduler's life.
    if (m_reminders)
        m_reminderList = m_pageMessages.listen([reminders = std::weak_ptr(m_reminders)](const PageMessage& message) {
            auto list = std::get_if<page::Reminders>(&message);
            auto scheduler = reminders.lock();
            if (list && scheduler) scheduler->takeList(list->items);
        });
}

Composition::~Composition() {
    // The store is shared and may outlive this object, while its callback points at a snapshot
    // owned here.
    m_store->onCleared({});
    // The store's measuring thread uses the files and the queue: it ends before they might.
    if (m_store) m_store->finishMeasuring();
}

// Later calls return the same receiver. The unguarded null check relies on the class being used
// from the main thread only.
BridgeReceiver& Composition::receiver() {
    if (!m_receiver)
        m_receiver =
            std::make_unique<BridgeReceiver>(*m_platform.settings, *m_platform.pasteboard, *m_platform.clock, m_center);
    return *m_receiver;
}

// The caller owns the session; only a weak pointer stays here. The session is given a plain
// pointer to the snapshot, which is valid only as long as this object lives.
std::shared_ptr<BoardSession> Composition::makeBoardSession(std::shared_ptr<WebView> view) {
    auto session = BoardSession::create({.queue = *m_platform.mainQueue,
                                         .worker = *m_platform.worker,
                                         .center = m_center,
                                         .board = m_board,
                                         .hot = *m_hot,
                                         .haptics = *m_platform.haptics,
                                         .store = m_store,
                                         .answers = pageAnswers(m_keys, *m_library, m_board),
                                         .activePackJson = [&library = *m_library] { return library.activePackJson(); },
                                         .messages = m_pageMessages,
                                         .snapshot = m_snapshot.get()},
                                        std::move(view));
    // A newer session replaces the older one as the target of the snapshot and appearance calls,
    // even if the older one is still alive.
    m_newestSession = session;
    return session;
}

// Without a live session done runs at once, before this returns, so it must not be empty;
// otherwise the session takes it over.
void Composition::keepBoardSnapshot(std::function<void()> done) {
    if (auto session = m_newestSession.lock())
        session->keepSnapshot(std::move(done));
    else
        done();
}

void Composition::appearanceChanged() {
    if (auto session = m_newestSession.lock()) session->appearanceChanged();
}

// The folder view gets a callback that puts a pack's JSON on the current board. It refers to
// m_board, so it must not run after this object is gone.
std::shared_ptr<ui::Screen> Composition::makeGallery() {
    return std::make_shared<ThemeGalleryView>(
        *m_platform.settings, m_center,
        ImportedFolderView::galleryFolder(
            *m_library, [&board = m_board](const std::string& packJson) { board.applyPack(packJson); }));
}

// m_updateBase has no trailing slash, so one is added for the settings.
std::shared_ptr<SettingsView> Composition::makeSettings() {
    return std::make_shared<SettingsView>(SettingsView::Dependencies{
        *m_platform.settings, *m_store, *m_library, *m_keys, *m_hot, *m_subjects, *m_platform.http, m_updateBase + "/",
        m_reminders.get(), &m_board, m_platform.files, m_platform.clock, m_platform.fileChooser});
}

}  // namespace brevalon
