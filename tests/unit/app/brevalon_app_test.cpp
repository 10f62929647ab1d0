#include <gtest/gtest.h>

#include "../themes/signed_packs.h"
#include "app/brevalon_app.h"
#include "app/page_answers.h"
#include "base/notification_center.h"
#include "board/web_view_coordinator.h"
#include "fakes/fake_pasteboard.h"
#include "fakes/fake_website_data.h"
#include "fakes/fixed_clock.h"
#include "fakes/manual_main_queue.h"
#include "fakes/memory_credentials.h"
#include "fakes/memory_settings.h"
#include "fakes/recording_haptics.h"
#include "fakes/recording_web_view.h"
#include "fakes/scripted_http.h"
#include "fakes/temp_files.h"
#include "stores/ai_key_store.h"
#include "stores/native_store.h"
#include "themes/app_theme.h"
#include "themes/bridge_receiver.h"
#include "themes/theme_library.h"
#include "update/hot_update.h"

using namespace brevalon;
using namespace testing_packs;

namespace {

const std::string manifestURL = "https://updates.test/hot/stable/version.json";

class BrevalonAppTest : public testing::Test {
protected:
    BrevalonAppTest()
        : library(files, settings),
          store(NativeStore::create(files, queue, websiteData)),
          keys(AIKeyStore::create(settings, credentials, {[] { return TextList{}; }, [] { return std::string(); }})),
          hot(HotUpdate::create({settings, files, http, queue, center}, {"https://updates.test/hot", files.root()})),
          appTheme(settings, queue, nullptr),
          receiver(settings, pasteboard, clock, center),
          app({library, store, keys, *hot, appTheme},
              {[this]() -> BridgeReceiver& { return receiver; }, [this] { ++locks; }}, center, pasteboard) {}

    std::size_t checks() const { return http.countRequests(manifestURL); }

    ProvisionedSecret secret;
    fakes::ManualMainQueue queue;
    fakes::MemorySettings settings;
    fakes::TempFiles files;
    fakes::FakeWebsiteData websiteData{queue};
    fakes::MemoryCredentials credentials{queue};
    fakes::ScriptedHttp http{queue};
    fakes::FakePasteboard pasteboard;
    fakes::FixedClock clock;
    NotificationCenter center;
    ThemeLibrary library;
    std::shared_ptr<NativeStore> store;
    std::shared_ptr<AIKeyStore> keys;
    std::shared_ptr<HotUpdate> hot;
    AppTheme appTheme;
    BridgeReceiver receiver;
    BrevalonApp app;
    int locks = 0;
};

}  // namespace

TEST_F(BrevalonAppTest, FirstAppearanceChecksOnceAndKeepsTheStoredChromeWithoutAPack) {
    app.firstAppearance();
    app.firstAppearance();
    EXPECT_EQ(checks(), 1u);
    EXPECT_EQ(appTheme.themeName(), AppTheme::initialThemeName);
    EXPECT_EQ(settings.text(AppTheme::kName), std::nullopt);
}

TEST_F(BrevalonAppTest, FirstAppearanceGivesTheActivePackToTheChrome) {
    ASSERT_EQ(library.importPack(pretty(signedPack("p1", "晴空"))), std::nullopt);
    ASSERT_TRUE(library.activate("p1"));
    app.firstAppearance();
    EXPECT_EQ(appTheme.themeName(), "晴空");
    EXPECT_EQ(settings.text(AppTheme::kName), "晴空");
}

TEST_F(BrevalonAppTest, BackgroundSavesAndLocksEveryTimeActiveChecksEveryTime) {
    store->set(Json{{"a", 1}}, "k");
    ASSERT_TRUE(store->dirty());
    app.phaseChanged(ScenePhase::inactive);
    EXPECT_TRUE(store->dirty()) << "inactive does nothing";
    EXPECT_EQ(checks(), 0u);

    for (int round = 1; round <= 2; ++round) {
        store->set(Json{{"round", round}}, "k");
        app.phaseChanged(ScenePhase::background);
        EXPECT_FALSE(store->dirty()) << "written at once, not 0.4 s later";
        EXPECT_TRUE(files.exists(files.appDirectory() / "nativestore.json"));
        EXPECT_EQ(locks, round);
        app.phaseChanged(ScenePhase::background);
        EXPECT_EQ(locks, round) << "the phase already in force is no change";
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
    EXPECT_FALSE(store->dirty());
    auto saved = files.read(files.appDirectory() / "nativestore.json");
    ASSERT_TRUE(saved);
    EXPECT_NE(saved->find("list"), std::string::npos);
}

TEST_F(BrevalonAppTest, OpenedUrlsGoToTheReceiverOthersAreIgnoredQuietly) {
    int messages = 0;
    auto watch = center.addObserver(notifications::bridgeMessage, [&](const NotificationObject&) { ++messages; });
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
        fakes::MemorySettings keySettings;
        std::string records = R"([{"id":"K1","name":"mine"},{"id":"K2","name":"other"}])";
        keySettings.values[AIKeyStore::kKeys] = Bytes(records.begin(), records.end());
        keySettings.values[AIKeyStore::kActive] = std::string("K1");
        fakes::MemoryCredentials keyring{queue};
        keyring.items = {{"K1", "sk-mine"}, {"K2", "sk-other"}};
        keyring.reachable = !c.failsFirst;
        auto keyStore =
            AIKeyStore::create(keySettings, keyring, {[] { return TextList{}; }, [] { return std::string(); }});
        BrevalonApp composed({library, store, keyStore, *hot, appTheme}, {}, center, pasteboard);
        fakes::RecordingHaptics haptics;
        auto coordinator =
            std::make_shared<WebViewCoordinator>(store, haptics, center, pageAnswers(keyStore, library, queue));
        auto view = std::make_shared<fakes::RecordingWebView>();
        coordinator->web = view;
        WebViewCoordinator::current = coordinator;

        coordinator->handleMessage(Json{{"type", "ready"}});
        ASSERT_EQ(view->scripts.size(), 1u);
        EXPECT_EQ(view->scripts[0].find("sk-"), std::string::npos);
        queue.runPending();
        if (c.failsFirst) {
            EXPECT_EQ(view->scripts.size(), 1u) << "nothing found, nothing sent";
            EXPECT_FALSE(keyring.available());
            keyring.comeBack();
            queue.runPending();
        }
        ASSERT_EQ(view->scripts.size(), 2u) << "one configuration for the whole round of lookups";
        EXPECT_NE(view->scripts[1].find(R"({"id":"K1","key":"sk-mine","name":"mine"})"), std::string::npos)
            << view->scripts[1];
        EXPECT_NE(view->scripts[1].find("sk-other"), std::string::npos);
        queue.runPending();
        EXPECT_EQ(view->scripts.size(), 2u);
        WebViewCoordinator::current.reset();
    }
}
