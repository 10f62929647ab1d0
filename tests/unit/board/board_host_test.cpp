#include <gtest/gtest.h>

#include <optional>

#include "board/board_host.h"
#include "board/current_board.h"
#include "board/web_view_coordinator.h"
#include "fakes/fake_website_data.h"
#include "fakes/manual_main_queue.h"
#include "fakes/recording_haptics.h"
#include "fakes/recording_web_view.h"
#include "fakes/temp_files.h"
#include "posix/thread_worker.h"
#include "stores/native_store.h"
#include "update/hot_update.h"

using namespace brevalon;
using namespace std::chrono_literals;

namespace {

struct BoardHostTest : testing::Test {
    fakes::TempFiles files;
    fakes::ManualMainQueue queue;
    ThreadWorker worker;
    fakes::FakeWebsiteData websiteData{queue};
    fakes::RecordingHaptics haptics;
    NotificationCenter center;
    std::shared_ptr<NativeStore> store = NativeStore::create(files, queue, worker, websiteData);
    std::optional<std::string> activePack;
    int saves = 0;
    CurrentBoard board{queue};
    BoardHost host{{queue, center, board, [this] { return activePack; }, [this] { ++saves; }}};
    std::shared_ptr<WebViewCoordinator> coordinator =
        std::make_shared<WebViewCoordinator>(store, haptics, center, queue, worker);
    std::shared_ptr<fakes::RecordingWebView> view = std::make_shared<fakes::RecordingWebView>();

    void SetUp() override {
        coordinator->web = view;
        board.set(coordinator);
    }
};

}  // namespace

TEST_F(BoardHostTest, LoadsOnFirstUpdateAndAgainAfterAHotUpdate) {
    EXPECT_TRUE(host.loadIfNeeded(*coordinator));  // lastToken starts empty
    EXPECT_FALSE(host.loadIfNeeded(*coordinator));
    center.post(notifications::hotUpdateApplied, std::string("1.0.2"));
    EXPECT_TRUE(host.loadIfNeeded(*coordinator));
    EXPECT_FALSE(host.loadIfNeeded(*coordinator));
    // A rollback puts the previous page back: it is loaded at once.
    center.post(notifications::hotUpdateRolledBack, std::string("1.0.2"));
    EXPECT_TRUE(host.loadIfNeeded(*coordinator));
    EXPECT_FALSE(host.loadIfNeeded(*coordinator));
}

TEST_F(BoardHostTest, EachToastHidesOnItsOwnTimer) {
    center.post(notifications::bridgeMessage, std::string("第一条"));
    EXPECT_TRUE(host.showBridgeToast());
    queue.advance(2s);
    center.post(notifications::bridgeMessage, true);  // not text: empty toast text
    EXPECT_EQ(host.bridgeText(), "");
    center.post(notifications::bridgeMessage, std::string("第二条"));
    EXPECT_EQ(host.bridgeText(), "第二条");
    queue.advance(599ms);
    EXPECT_TRUE(host.showBridgeToast());
    queue.advance(1ms);  // the first message's timer, 2.6 s after it
    EXPECT_FALSE(host.showBridgeToast());
}

TEST_F(BoardHostTest, ThemeNotificationsReachTheNewestPage) {
    center.post(notifications::applyThemeByName,
                std::string("window.__qzApplyTheme && window.__qzApplyTheme('海盐');"));
    center.post(notifications::applyThemeByName, false);
    EXPECT_EQ(view->scripts, std::vector<std::string>{"window.__qzApplyTheme && window.__qzApplyTheme('海盐');"});
    center.post(notifications::applyThemePack, std::string("{}"));
    queue.runPending();
    EXPECT_EQ(view->scripts.back(), "window.__brevalon && window.__brevalon.applyPack(JSON.parse('{}'));");
}

TEST_F(BoardHostTest, MenuAppliesTheActivePackOnlyWhenThereIsOne) {
    host.applyCurrentTheme();
    queue.runPending();
    EXPECT_TRUE(view->scripts.empty());
    activePack = "{\"id\":\"p\"}";
    host.applyCurrentTheme();
    queue.runPending();
    EXPECT_EQ(view->scripts.size(), 1u);
    host.saveData();
    EXPECT_EQ(saves, 1);
}

TEST(BoardHostLifetime, TimerAfterTheHostIsGoneDoesNothing) {
    fakes::ManualMainQueue queue;
    NotificationCenter center;
    CurrentBoard board{queue};
    // A new host in the very place of the old one: a timer that outlived its host would act on it.
    std::optional<BoardHost> host;
    host.emplace(BoardHost::Dependencies{queue, center, board, {}, {}});
    center.post(notifications::bridgeMessage, std::string("旧的"));
    host.reset();
    host.emplace(BoardHost::Dependencies{queue, center, board, {}, {}});
    int published = 0;
    auto observed = host->subscribe([&] { ++published; });

    queue.advance(1s);
    center.post(notifications::bridgeMessage, std::string("新的"));
    EXPECT_EQ(published, 1);
    queue.advance(2s);  // past the old host's timer, short of the new one's
    EXPECT_EQ(queue.pendingCount(), 1u) << "the old timer has run";
    EXPECT_TRUE(host->showBridgeToast());
    EXPECT_EQ(published, 1);
    queue.advance(1s);
    EXPECT_FALSE(host->showBridgeToast());
}
