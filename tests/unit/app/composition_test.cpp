/*
 * Checks the wiring of the composed object graph: that provisioned values reach the parts that use
 * them, that an optional feature shows up in the settings, and that a change in the root model
 * travels to the loaded page. A whole world is built for each configuration, since these values
 * are given when it is created. Results are read at the far end, as a request, a visible label or
 * a script, so a broken link between two parts shows even if both work alone.
 */
#include <gtest/gtest.h>

#include "app/brevalon_app.h"
#include "app/composition.h"
#include "app/page_fullscreen.h"
#include "app/root_model.h"
#include "board/board_session.h"
#include "fakes/composed_world.h"
#include "fakes/recording_web_view.h"
#include "fakes/ui_driver.h"
#include "settings/settings_view.h"
#include "stores/ai_key_store.h"
#include "stores/native_store.h"
#include "stores/subject_store.h"
#include "themes/bridge/bridge_receiver.h"
#include "themes/colour/app_theme.h"
#include "themes/library/theme_library.h"
#include "unit/themes/signed_packs.h"
#include "update/hot_update.h"

using namespace brevalon;

TEST(Composition, ProvisionedValuesReachWhatUsesThem) {
    fakes::ComposedWorld world;
    Composition& c = world.composition;
    EXPECT_EQ(c.updateServerBase(), fakes::ComposedWorld::updateBase) << "without its trailing slash";
    EXPECT_EQ(c.library().importPack(testing_packs::pretty(testing_packs::signedPack("p", "P"))), std::nullopt);
    // The request address is the base followed by /stable/version.json. A trailing slash left on
    // the base would give a double slash and a different address, and the count would be 0.
    c.hot().checkForUpdate();
    EXPECT_EQ(world.http.countRequests(std::string(fakes::ComposedWorld::updateBase) + "/stable/version.json"), 1u);

    // Without a signing secret nothing verifies.
    fakes::ComposedWorld bare({.packSecret = std::nullopt});
    // The same pack was accepted above, so the missing secret is the one thing that can make this
    // import return an error.
    EXPECT_NE(bare.composition.library().importPack(testing_packs::pretty(testing_packs::signedPack("p", "P"))),
              std::nullopt);
}

TEST(Composition, SettingsShowTheRemindersOnlyWhenThereAreAny) {
    for (bool reminders : {false, true}) {
        SCOPED_TRACE(reminders);
        fakes::ComposedWorld world({.reminders = reminders});
        EXPECT_EQ(world.composition.reminders() != nullptr, reminders);
        fakes::UiDriver ui{world.composition.makeSettings()};
        EXPECT_EQ(ui.shows("作业提醒"), reminders);
    }
}

// The page stays loaded across full-screen mode: it hears of each change of the mode once,
// whoever made it, and of the mode again when it becomes ready while the mode is on.
TEST(Composition, ThePageHearsOfFullscreenModeInsteadOfLoadingAgain) {
    fakes::ComposedWorld world;
    auto view = std::make_shared<fakes::RecordingWebView>();
    auto session = world.composition.makeBoardSession(view);
    RootModel& root = world.composition.root();
    // The view records other scripts too, such as the configuration, so these are filtered out.
    // The list is never cleared, which makes the sizes below running totals.
    auto told = [&] {
        std::vector<std::string> calls;
        for (const auto& script : view->scripts)
            if (script.find("setFullscreen") != std::string::npos) calls.push_back(script);
        return calls;
    };

    view->post(R"({"type":"ready"})");
    world.queue.runPending();
    EXPECT_TRUE(told().empty()) << "nothing to say while the mode is off";

    // Three events lead to one script: the first turns the mode on, the tab change publishes
    // without touching it, and the notification asks for the state already in force. Forwarding
    // every publish would send the script again.
    root.setFullscreen(true);
    root.setTab(RootModel::themes);  // the model publishes; the mode did not change
    world.composition.center().post(notifications::nativeFullscreen, true);
    world.queue.runPending();
    EXPECT_EQ(told(), std::vector<std::string>{PageFullscreen::script(true)});

    // A newly loaded page has forgotten the mode, so it must be told although the model did not
    // change. The total goes from 1 to 2.
    view->post(R"({"type":"ready"})");  // the page loaded again (a hot update) while on
    world.queue.runPending();
    EXPECT_EQ(told().size(), 2u);

    root.setFullscreen(false);
    world.queue.runPending();
    EXPECT_EQ(told().back(), PageFullscreen::script(false));
    // Leaving the mode adds exactly one more script, for a total of 3.
    EXPECT_EQ(told().size(), 3u);
    EXPECT_EQ(view->loads.size(), 1u) << "the page never loads again for the mode";
}
