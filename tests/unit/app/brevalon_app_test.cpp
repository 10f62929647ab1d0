/*
 * Drives the app object through launch, changes of scene phase, quitting, opened addresses and
 * shared text, over a full composition whose platform is made of fakes. The tests call the app or
 * post to the notification center, then look at the effects in the settings, the files, the
 * recorded requests and the scripts sent to the page. Work handed to the main queue waits until a
 * test runs it, so a check made before runPending sees what happened at once, and one made after
 * it sees the deferred part.
 */
#include <gtest/gtest.h>

#include "../themes/signed_packs.h"
#include "app/brevalon_app.h"
#include "app/composition.h"
#include "app/page_answers.h"
#include "base/notification_center.h"
#include "board/board_snapshot.h"
#include "board/web_view_coordinator.h"
#include "fakes/composed_world.h"
#include "fakes/recording_web_view.h"
#include "fakes/ui_driver.h"
#include "settings/access_lock_view.h"
#include "stores/access_password.h"
#include "stores/ai_key_store.h"
#include "stores/native_store.h"
#include "themes/colour/app_theme.h"
#include "themes/library/theme_library.h"
#include "update/hot_update.h"

using namespace brevalon;
using namespace testing_packs;

namespace {

// Has to be the address the composed updater asks for its manifest; with another one checks()
// would stay at 0 and the tests that expect no request would pass for nothing.
const std::string manifestURL = "https://updates.test/hot/stable/version.json";

// The app's rules over the graph the composition builds, on fakes.
class BrevalonAppTest : public testing::Test, public fakes::ComposedWorld {
protected:
    std::size_t checks() const { return http.countRequests(manifestURL); }

    // Settings opened with the password, as the user does at the lock.
    void unlockSettings() {
        // A test must have set the password to 1234 before calling this. The assertion is fatal to
        // this helper alone: on failure it returns here, and the calling test goes on with its
        // next line.
        fakes::UiDriver ui{composition.lock()};
        ui.type("输入访问密码", "1234");
        ui.press("解锁");
        ASSERT_FALSE(composition.lock()->isLocked());
    }

    // These members borrow from the composition, which lives in the ComposedWorld base. Bases are
    // constructed before members and destroyed after them, so the references are valid for the
    // whole life of the fixture.
    NotificationCenter& center = composition.center();
    ThemeLibrary& library = composition.library();
    std::shared_ptr<NativeStore> store = composition.store();
    std::shared_ptr<AIKeyStore> keys = composition.keys();
    HotUpdate& hot = composition.hot();
    AppTheme& appTheme = composition.appTheme();
    BrevalonApp& app = composition.app();
};

}  // namespace

TEST_F(BrevalonAppTest, FirstAppearanceChecksOnceAndKeepsTheStoredChromeWithoutAPack) {
    app.firstAppearance();
    app.firstAppearance();
    // No answer is delivered between the two calls, and together they must still make a single
    // request.
    EXPECT_EQ(checks(), 1u);
    EXPECT_EQ(appTheme.themeName(), AppTheme::initialThemeName);
    // The initial name is shown without being stored: reading the chrome must not write a default
    // into the settings.
    EXPECT_EQ(settings.text(AppTheme::kName), std::nullopt);
}

TEST_F(BrevalonAppTest, FirstAppearanceGivesTheActivePackToTheChrome) {
    // importPack reports failure through its result, so nullopt means the pack was taken. It has
    // to be in the library before activate can find it by id.
    ASSERT_EQ(library.importPack(pretty(signedPack("p1", "晴空"))), std::nullopt);
    ASSERT_TRUE(library.activate("p1"));
    app.firstAppearance();
    EXPECT_EQ(appTheme.themeName(), "晴空");
    EXPECT_EQ(settings.text(AppTheme::kName), "晴空");
}

TEST_F(BrevalonAppTest, BackgroundSavesAndLocksEveryTimeActiveChecksEveryTime) {
    // A set marks the store dirty and leaves the writing for later, which gives the phase changes
    // below something to save.
    store->set(Json{{"a", 1}}, "k");
    ASSERT_TRUE(store->dirty());
    app.phaseChanged(ScenePhase::inactive);
    EXPECT_TRUE(store->dirty()) << "inactive does nothing";
    EXPECT_EQ(checks(), 0u);

    AccessPassword::set(settings, "1234");
    // Two rounds prove that saving, locking and checking repeat. The count of checks must equal
    // the round: 1 after the first return to active, 2 after the second.
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        unlockSettings();
        store->set(Json{{"round", round}}, "k");
        app.phaseChanged(ScenePhase::background);
        // The queue has not been run since the set, so a clean store here means that the save
        // happened inside phaseChanged itself.
        EXPECT_FALSE(store->dirty()) << "written at once, not 0.4 s later";
        EXPECT_TRUE(files.exists(files.appDirectory() / "nativestore.json"));
        EXPECT_TRUE(composition.lock()->isLocked());
        // Unlocking touches the lock but not the phase, so the app is still in the background. If
        // the repeated phase were handled as a change, the lock would close again and the check
        // below would fail.
        unlockSettings();
        app.phaseChanged(ScenePhase::background);
        EXPECT_FALSE(composition.lock()->isLocked()) << "the phase already in force is no change";
        app.phaseChanged(ScenePhase::active);
        EXPECT_EQ(checks(), static_cast<std::size_t>(round));
        // The check ends before the next change of phase (one check runs at a time).
        http.respond(manifestURL, fakes::ScriptedHttp::ok(R"({"version":"1.0.1"})"));
        queue.runPending();
    }
}

TEST_F(BrevalonAppTest, QuitWritesPendingChanges) {
    store->set(Json::array({1, 2}), "list");
    app.quit();
    // No queue runs after quit, because a process that is ending could not count on deferred work;
    // the file must already hold the change.
    EXPECT_FALSE(store->dirty());
    auto saved = files.read(files.appDirectory() / "nativestore.json");
    ASSERT_TRUE(saved);
    EXPECT_NE(saved->find("list"), std::string::npos);
}

TEST_F(BrevalonAppTest, OpenedUrlsGoToTheReceiverOthersAreIgnoredQuietly) {
    int messages = 0;
    auto watch = center.addObserver(notifications::bridgeMessage, [&](const NotificationObject&) { ++messages; });
    // The first address has the wrong scheme and the second the wrong host. Both must be dropped
    // without a toast and without a library message, unlike a bridge address that is recognised
    // and then refused.
    app.open("https://example.com/bridge?nonce=a&ts=1");
    app.open("brevalon://other?nonce=a&ts=1");
    EXPECT_EQ(messages, 0);
    EXPECT_EQ(library.lastMessage(), "");

    app.open("brevalon://bridge?nonce=n1&ts=1");  // far too old for the fixed clock: refused with a message
    queue.runPending();
    EXPECT_EQ(messages, 1);
    EXPECT_NE(library.lastMessage(), "");
}

TEST_F(BrevalonAppTest, SharedTextGoesToTheClipboardWithANotice) {
    std::vector<std::string> toasts;
    auto watch = center.addObserver(notifications::bridgeMessage,
                                    [&](const NotificationObject& o) { toasts.push_back(std::get<std::string>(o)); });
    // The payload has to be a string. A boolean under the same notification is ignored, so no
    // notice claims a copy that was never made.
    center.post(notifications::shareText, true);
    EXPECT_TRUE(toasts.empty());
    center.post(notifications::shareText, std::string("语文：背诵第三课"));
    EXPECT_EQ(pasteboard.plainText, "语文：背诵第三课");
    EXPECT_EQ(toasts, (std::vector<std::string>{"已复制，可粘贴分享"}));
}

// The page asks for its configuration as soon as it loads; the key texts come from the
// credential store later, or only once it answers again after failing. Either way the page
// must be told, or the user's own key goes unused for the whole run.
TEST_F(BrevalonAppTest, KeyTextsFoundAfterReadyAreSentToTheCurrentBoard) {
    struct Case {
        const char* name;
        bool failsFirst;
    };
    for (auto c : {Case{"lookup ends after ready", false}, Case{"provider comes back", true}}) {
        SCOPED_TRACE(c.name);
        fakes::ComposedWorld world({.prepare = [&](fakes::FakePlatform& p) {
            // The stored records carry ids and names without key texts. The texts come from the
            // credential items under the same id, so K1 ends up as "mine" with sk-mine.
            std::string records = R"([{"id":"K1","name":"mine"},{"id":"K2","name":"other"}])";
            p.settings.values[AIKeyStore::kKeys] = Bytes(records.begin(), records.end());
            p.settings.values[AIKeyStore::kActive] = std::string("K1");
            p.credentials.items = {{"K1", "sk-mine"}, {"K2", "sk-other"}};
            p.credentials.reachable = !c.failsFirst;
        }});
        Composition& composed = world.composition;
        auto& keyring = world.credentials;
        // Hides the fixture's own queue on purpose of scope: the lookups belong to the world built
        // for this case, and running the fixture's queue would leave them pending.
        auto& queue = world.queue;
        auto coordinator = std::make_shared<WebViewCoordinator>(
            composed.store(), world.haptics, composed.center(), queue, world.worker,
            pageAnswers(composed.keys(), composed.library(), composed.currentBoard()));
        auto view = std::make_shared<fakes::RecordingWebView>();
        coordinator->web = view;
        // Key texts that turn up later go to the board that is current at that moment, so the
        // coordinator must be registered before the queue runs.
        composed.currentBoard().set(coordinator);

        coordinator->handleMessage(Json{{"type", "ready"}});
        // The first configuration is sent while the message is being handled, before the queue has
        // run, so it cannot contain a key text yet.
        ASSERT_EQ(view->scripts.size(), 1u);
        EXPECT_EQ(view->scripts[0].find("sk-"), std::string::npos);
        queue.runPending();
        if (c.failsFirst) {
            EXPECT_EQ(view->scripts.size(), 1u) << "nothing found, nothing sent";
            EXPECT_FALSE(keyring.available());
            keyring.comeBack();
            queue.runPending();
        }
        // Two keys were found, yet the count goes from 1 to 2 and not to 3: the results are
        // gathered into one script that holds both texts.
        ASSERT_EQ(view->scripts.size(), 2u) << "one configuration for the whole round of lookups";
        EXPECT_NE(view->scripts[1].find(R"({"id":"K1","key":"sk-mine","name":"mine"})"), std::string::npos)
            << view->scripts[1];
        EXPECT_NE(view->scripts[1].find("sk-other"), std::string::npos);
        queue.runPending();
        EXPECT_EQ(view->scripts.size(), 2u);
    }
}

// Leaving the app pictures the board as the user leaves it (once its page is up); either
// clearing of the store takes the picture with the data.
TEST_F(BrevalonAppTest, BackgroundPicturesTheBoardAndClearingTheStoreRemovesIt) {
    auto view = std::make_shared<fakes::RecordingWebView>();
    // Held in a local so that the session outlives the phase change and the picture's answer
    // below.
    auto session = composition.makeBoardSession(view);
    view->post(R"({"type":"ready"})");
    queue.runPending();
    app.phaseChanged(ScenePhase::background);
    ASSERT_EQ(view->pictureRequests.size(), 1u);
    view->answerPicture(WebView::Picture{"png", 400});
    BoardSnapshot& snapshot = composition.snapshot();
    ASSERT_TRUE(files.exists(snapshot.pictureFile()));
    // A kept picture is tied to a release of the page, so it is asked for with the release taken
    // from the address the updater now serves.
    EXPECT_TRUE(snapshot.shownFor(BoardSnapshot::releaseOf(hot.boardPageURL())));

    store->clearStore();
    EXPECT_FALSE(files.exists(snapshot.pictureFile()));
    EXPECT_FALSE(files.exists(snapshot.recordFile()));

    // The first clearing already removed the picture, so a new one is kept here; otherwise the
    // check after clearWebCache would pass without proving anything.
    ASSERT_TRUE(snapshot.keep("png", 400));
    store->clearWebCache();
    EXPECT_FALSE(files.exists(snapshot.pictureFile()));
}
