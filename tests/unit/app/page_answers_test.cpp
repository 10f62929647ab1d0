/*
 * Pins down which scripts the page gets in reply to its "ready" and "configReady" messages, and in
 * which order. The parts are wired by hand: the coordinator receives a message, the page answers
 * draw on the keys and the library, and the scripts land in a recording view. The same messages
 * are sent before and after a pack is activated, so the difference comes from the pack alone.
 */
#include <gtest/gtest.h>

#include "app/page_answers.h"
#include "base/notification_center.h"
#include "board/current_board.h"
#include "fakes/fake_website_data.h"
#include "fakes/manual_main_queue.h"
#include "fakes/memory_credentials.h"
#include "fakes/memory_settings.h"
#include "fakes/recording_haptics.h"
#include "fakes/recording_web_view.h"
#include "fakes/temp_files.h"
#include "posix/thread_worker.h"
#include "stores/ai_key_store.h"
#include "stores/native_store.h"
#include "themes/library/theme_library.h"
#include "unit/themes/signed_packs.h"

using namespace brevalon;
using namespace brevalon::testing_packs;

TEST(PageAnswers, ReadyGetsTheConfigurationThenTheActivePackAndConfigReadyOnlyTheConfiguration) {
    fakes::TempFiles files;
    fakes::MemorySettings settings;
    // Declared ahead of the parts that are given it, so it is destroyed after them.
    fakes::ManualMainQueue queue;
    ThreadWorker worker;
    fakes::MemoryCredentials credentials{queue};
    fakes::FakeWebsiteData websiteData{queue};
    fakes::RecordingHaptics haptics;
    NotificationCenter center;
    ThemeLibrary library(files, settings, testing_packs::secret);
    auto keys =
        AIKeyStore::create(settings, credentials, {[] { return TextList{"数学"}; }, [] { return std::string(); }});
    CurrentBoard board{queue};
    auto coordinator =
        std::make_shared<WebViewCoordinator>(NativeStore::create(files, queue, worker, websiteData), haptics, center,
                                             queue, worker, pageAnswers(keys, library, board));
    auto view = std::make_shared<fakes::RecordingWebView>();
    coordinator->web = view;
    board.set(coordinator);

    // Clears earlier scripts first and runs the queue before returning, so the result holds what
    // this one message caused, including replies that arrive late.
    auto answer = [&](const char* type) {
        view->scripts.clear();
        coordinator->handleMessage(Json{{"type", type}});
        queue.runPending();
        return view->scripts;
    };
    // Compared as a whole string, so the order of the fields and the guard around the call are
    // part of what is fixed here. No key records are stored, hence the empty list.
    const std::string config =
        R"(window.__qzApplyConfig && window.__qzApplyConfig({"activeKeyId":"","keys":[],"subjects":["数学"]});)";
    EXPECT_EQ(answer("ready"), std::vector<std::string>{config});  // no active pack

    // The results are not checked here; a refused pack would show as a missing second script
    // below.
    library.importPack(pretty(signedPack("p", "P")));
    library.activate("p");
    auto scripts = answer("ready");
    ASSERT_EQ(scripts.size(), 2u);
    EXPECT_EQ(scripts[0], config);
    EXPECT_EQ(scripts[1], WebViewCoordinator::applyPackScript(pretty(signedPack("p", "P"))));
    // The pack is still active at this point, so its absence shows that this message type never
    // brings it along.
    EXPECT_EQ(answer("configReady"), std::vector<std::string>{config});
}
