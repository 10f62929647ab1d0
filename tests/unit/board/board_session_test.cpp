#include <gtest/gtest.h>

#include <stdexcept>

#include "base/notification_center.h"
#include "board/board_session.h"
#include "board/board_snapshot.h"
#include "board/current_board.h"
#include "board/page_messages.h"
#include "fakes/fake_website_data.h"
#include "fakes/fixed_clock.h"
#include "fakes/manual_main_queue.h"
#include "fakes/memory_settings.h"
#include "fakes/recording_haptics.h"
#include "fakes/recording_web_view.h"
#include "fakes/scripted_http.h"
#include "fakes/temp_files.h"
#include "posix/thread_worker.h"
#include "stores/native_store.h"
#include "update/hot_update.h"
#include "update/update_trust.h"

using namespace brevalon;
using namespace std::chrono_literals;

namespace {

struct BoardSessionTest : testing::Test {
    fakes::TempFiles files;
    fakes::ManualMainQueue queue;
    ThreadWorker worker;
    fakes::MemorySettings settings;
    fakes::FakeWebsiteData websiteData{queue};
    fakes::RecordingHaptics haptics;
    fakes::ScriptedHttp http{queue};
    NotificationCenter center;
    CurrentBoard board{queue};
    PageMessages messages;
    fakes::FixedClock clock;
    UpdateTrust trust{settings, clock, {}};
    std::shared_ptr<NativeStore> store = NativeStore::create(files, queue, worker, websiteData);
    std::shared_ptr<HotUpdate> hot =
        HotUpdate::create({settings, files, http, queue, center, trust},
                          {.baseURL = "https://updates.test/hot/", .builtInBoardDirectory = files.root() / "web"});
    int configurations = 0;
    BoardSnapshot snapshot{{files, queue, files.appDirectory(), [this] {
                                return std::optional(BoardSnapshot::Conditions{
                                    "2027-01-03", "石墨/light", BoardSnapshot::releaseOf(hot->boardPageURL())});
                            }}};
    BoardSnapshot* snapshots = nullptr;

    std::shared_ptr<BoardSession> make(std::shared_ptr<fakes::RecordingWebView> view) {
        return BoardSession::create({.queue = queue,
                                     .worker = worker,
                                     .center = center,
                                     .board = board,
                                     .hot = *hot,
                                     .haptics = haptics,
                                     .store = store,
                                     .answers = {[this](WebView&) { ++configurations; }, [] {}},
                                     .activePackJson = [] { return std::optional<std::string>(); },
                                     .messages = messages,
                                     .snapshot = snapshots},
                                    std::move(view));
    }
    // A downloaded release the engine applies, as a check would bring it.
    void applyRelease(const std::string& version) {
        http.routeBody("https://updates.test/hot/stable/version.json",
                       R"({"version":")" + version + R"(","board":"b.html"})");
        http.routeBody("https://updates.test/hot/stable/b.html", "<html>__brevalon " + version + "</html>");
        hot->checkForUpdate();
        queue.runPending();
        ASSERT_EQ(hot->localVersion(), version);
    }
};

}  // namespace

TEST_F(BoardSessionTest, LoadsThePageAtOnceAndAgainWhenTheEngineSaysSo) {
    auto view = std::make_shared<fakes::RecordingWebView>();
    auto session = make(view);
    ASSERT_EQ(view->loads.size(), 1u);
    EXPECT_EQ(view->loads[0], files.root() / "web" / "board.html");
    EXPECT_EQ(board.coordinator(), session->coordinator()) << "the newest board is the current one";

    applyRelease("2.0.0");
    ASSERT_EQ(view->loads.size(), 2u) << "a new release is loaded";
    EXPECT_EQ(view->loads[1], hot->boardPageURL());
    EXPECT_EQ(view->terminations, 0) << "into the process it has";

    // It never posts "ready" and its web process crashes: the page before it comes back, into
    // a fresh process.
    view->documentLoaded();
    view->processEnded();
    ASSERT_EQ(view->loads.size(), 3u);
    EXPECT_EQ(view->loads[2], files.root() / "web" / "board.html");
    EXPECT_EQ(view->terminations, 1);
}

TEST_F(BoardSessionTest, NothingAPageSendsEndsTheProcess) {
    auto view = std::make_shared<fakes::RecordingWebView>();
    auto session = make(view);
    std::vector<std::string> heard;
    auto listening = messages.listen([&](const PageMessage& message) { heard.push_back(pageMessageType(message)); });
    for (const char* text : {R"({"type":42})", R"({"type":null,"key":1})", R"({"type":"notify","message":7})",
                             R"({"type":"fullscreen","on":"yes"})", R"({"type":"storeSet","key":["k"],"value":1})",
                             R"({"type":"reminders","items":{"a":1}})", R"({"type":"storeGet","key":{}})", R"([1,2])",
                             R"("just text")", R"({"type":["ready"]})", "{", R"({"type":"haptic","kind":5})"})
        view->post(text);
    queue.runPending();
    EXPECT_EQ(heard, std::vector<std::string>{"haptic"}) << "only the one that reads as a message";
    EXPECT_EQ(configurations, 0);

    // A listener that throws costs its own message and a line, not the board.
    auto throwing = messages.listen([](const PageMessage& message) {
        if (std::holds_alternative<page::Ready>(message)) throw std::runtime_error("a listener gave up");
    });
    view->post(R"({"type":"ready"})");
    view->post(R"({"type":"storeSet","key":"after","value":1})");
    queue.runPending();
    EXPECT_EQ(configurations, 1);
    ASSERT_EQ(store->kv().count("after"), 1u) << "the message after it is handled";
    EXPECT_EQ(heard.back(), "storeSet");
}

TEST_F(BoardSessionTest, TheBoardSaysWhileItsDataCannotBeSaved) {
    auto view = std::make_shared<fakes::RecordingWebView>();
    auto session = make(view);
    EXPECT_FALSE(session->host().saveFailing());
    files.failWrites = true;
    view->post(R"({"type":"storeSet","key":"items","value":[1]})");
    queue.advance(NativeStore::saveDelay);
    ASSERT_TRUE(queue.runPostedUntil([&] { return !store->saving(); }));
    EXPECT_TRUE(session->host().saveFailing());
    EXPECT_TRUE(store->dirty());

    // It stays while saves fail, and goes with the first that succeeds, with no change meanwhile.
    queue.advance(NativeStore::retryDelay);
    ASSERT_TRUE(queue.runPostedUntil([&] { return !store->saving(); }));
    EXPECT_TRUE(session->host().saveFailing());
    files.failWrites = false;
    queue.advance(NativeStore::retryDelay);
    ASSERT_TRUE(queue.runPostedUntil([&] { return !store->saving(); }));
    EXPECT_FALSE(session->host().saveFailing());
    EXPECT_FALSE(store->dirty());
    EXPECT_NE(files.read(store->file()).value_or("").find("items"), std::string::npos);
}

// The cover shows the kept picture of the page being loaded, goes at that page's "ready", and
// only then does the board's picture get taken (never of a page not up yet).
TEST_F(BoardSessionTest, TheCoverShowsTheKeptPictureOfThisPageUntilReady) {
    snapshots = &snapshot;
    ASSERT_TRUE(snapshot.keep("png", 400));
    auto view = std::make_shared<fakes::RecordingWebView>();
    auto session = make(view);
    ASSERT_TRUE(session->host().coverShown());
    ASSERT_TRUE(session->host().coverPicture());
    EXPECT_EQ(session->host().coverPicture()->width, 400);

    session->keepSnapshot();
    view->post(R"({"type":"storeSet","key":"k","value":1})");
    queue.advance(BoardSnapshot::settleDelay * 2);
    EXPECT_TRUE(view->pictureRequests.empty()) << "nothing is pictured before the page is up";

    // A hot update before "ready": another page loads, in front of which the picture never shows.
    applyRelease("2.0.0");
    ASSERT_EQ(view->loads.size(), 2u);
    EXPECT_TRUE(session->host().coverShown());
    EXPECT_FALSE(session->host().coverPicture()) << "the empty board instead";

    view->post(R"({"type":"ready"})");
    queue.runPending();
    EXPECT_FALSE(session->host().coverShown());
    queue.advance(BoardSnapshot::settleDelay);
    ASSERT_EQ(view->pictureRequests.size(), 1u) << "the board, once settled after ready";
    view->answerPicture(WebView::Picture{"new", 420});
    auto shown = snapshot.shownFor(BoardSnapshot::releaseOf(hot->boardPageURL()));
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->width, 420);

    session->keepSnapshot();
    ASSERT_EQ(view->pictureRequests.size(), 1u) << "going to the background pictures it at once";
    view->answerPicture(std::nullopt);

    session->appearanceChanged();
    queue.advance(BoardSnapshot::settleDelay);
    EXPECT_EQ(view->pictureRequests.size(), 1u) << "turning dark or light pictures it anew once settled";
}
