#include "board/board_session.h"

#include "board/board_snapshot.h"
#include "board/current_board.h"
#include "board/page_messages.h"
#include "platform/web_view.h"
#include "stores/native_store.h"
#include "update/hot_update.h"

namespace brevalon {

std::shared_ptr<BoardSession> BoardSession::create(Dependencies dependencies, std::shared_ptr<WebView> view) {
    auto session = std::make_shared<BoardSession>(std::move(dependencies), std::move(view));
    session->start();
    return session;
}

BoardSession::BoardSession(Dependencies dependencies, std::shared_ptr<WebView> view)
    : m_deps(std::move(dependencies)),
      m_view(std::move(view)),
      m_coordinator(std::make_shared<WebViewCoordinator>(m_deps.store, m_deps.haptics, m_deps.center, m_deps.queue,
                                                         m_deps.worker, m_deps.answers)) {
    std::weak_ptr<NativeStore> store = m_deps.store;
    m_host = std::make_unique<BoardHost>(
        BoardHost::Dependencies{m_deps.queue, m_deps.center, m_deps.board, m_deps.activePackJson, [store] {
                                    if (auto s = store.lock()) s->save();
                                }});
}

BoardSession::~BoardSession() {
    m_view->setEvents({});
}

void BoardSession::start() {
    m_coordinator->web = m_view;
    m_deps.board.set(m_coordinator);
    std::weak_ptr<BoardSession> weak = weak_from_this();
    m_view->setEvents({.message =
                           [weak](std::string jsonText) {
                               if (auto self = weak.lock()) self->messageReceived(std::move(jsonText));
                           },
                       .documentLoaded =
                           [weak] {
                               if (auto self = weak.lock()) self->documentLoaded();
                           },
                       .processEnded =
                           [weak] {
                               if (auto self = weak.lock()) self->processEnded();
                           },
                       .responsivenessChanged =
                           [weak](bool responsive) {
                               if (auto self = weak.lock()) self->responsivenessChanged(responsive);
                           }});
    m_subscriptions.push_back(m_host->subscribe([this] { loadIfNeeded(); }));
    m_subscriptions.push_back(m_deps.store->subscribe([this] { showSaveNotice(); }));
    showSaveNotice();
    loadIfNeeded();
}

// A message may end the view that received it (full-screen swaps boards), so what comes after
// it holds only weak references.
void BoardSession::messageReceived(std::string jsonText) {
    std::weak_ptr<BoardSession> weak = weak_from_this();
    m_coordinator->receive(std::move(jsonText), [weak, &messages = m_deps.messages](const PageMessage& message) {
        if (auto self = weak.lock()) self->handled(message);
        messages.deliver(message);
    });
}

void BoardSession::handled(const PageMessage& message) {
    bool ready = std::holds_alternative<page::Ready>(message);
    if (ready) {
        m_deps.hot.pageReady();
        m_host->pageReady();
    }
    // What the board shows has changed (or is first up): its picture is kept once it settles.
    bool changes =
        ready || std::holds_alternative<page::StoreSet>(message) || std::holds_alternative<page::ThemeApplied>(message);
    if (changes && m_deps.snapshot && !m_host->coverShown()) m_deps.snapshot->changed(m_view);
}

void BoardSession::appearanceChanged() {
    if (m_deps.snapshot && !m_host->coverShown()) m_deps.snapshot->changed(m_view);
}

void BoardSession::keepSnapshot(std::function<void()> done) {
    if (m_deps.snapshot && !m_host->coverShown())
        m_deps.snapshot->takeNow(m_view, std::move(done));
    else if (done)
        done();
}

void BoardSession::documentLoaded() {
    m_deps.hot.pageDocumentLoaded();
}

void BoardSession::processEnded() {
    m_deps.hot.pageProcessEnded();
}

void BoardSession::responsivenessChanged(bool responsive) {
    m_deps.hot.pageResponsivenessChanged(responsive);
}

void BoardSession::loadIfNeeded() {
    if (!m_host->loadIfNeeded(*m_coordinator)) return;
    // After a page that failed, its web process may still be spinning or gone bad: the page
    // comes back in a fresh one.
    if (m_host->reloadInFreshProcess()) m_view->terminateWebProcess();
    auto page = m_deps.hot.boardPageURL();
    m_deps.hot.pageLoadStarted(page);
    m_view->loadBoard(page);
    // Only ever in front of the page it was taken from: a load of another one (a hot update or
    // a rollback before "ready") drops it for the empty board. Chosen once the load has begun:
    // the choice reads the platform's appearance, whose first reading at start sets up the
    // toolkit's styles, and the page's web process need not wait for that.
    if (m_deps.snapshot) m_host->setCoverPicture(m_deps.snapshot->shownFor(BoardSnapshot::releaseOf(page)));
}

void BoardSession::showSaveNotice() {
    m_host->setSaveFailing(m_deps.store->saveFailing());
}

}  // namespace brevalon
