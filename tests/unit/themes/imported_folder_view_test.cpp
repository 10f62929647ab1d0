/*
 * Walks through the gallery and its list of imported packs in a composed app, using the UI driver
 * to open pages, press rows and read texts. Packs enter through the library, and the list and the
 * gallery's count must follow it. Pressing a pack row changes the active pack at once, while the
 * script for the board page waits in the manual queue until the test runs it.
 */
#include <gtest/gtest.h>

#include "base/notification_center.h"
#include "board/web_view_coordinator.h"
#include "fakes/composed_world.h"
#include "fakes/fake_website_data.h"
#include "fakes/manual_main_queue.h"
#include "fakes/memory_settings.h"
#include "fakes/recording_haptics.h"
#include "fakes/recording_web_view.h"
#include "fakes/temp_files.h"
#include "fakes/ui_driver.h"
#include "signed_packs.h"
#include "stores/native_store.h"
#include "themes/library/theme_library.h"
#include "themes/screens/imported_folder_view.h"
#include "themes/screens/theme_gallery_view.h"

using namespace brevalon;
using namespace brevalon::testing_packs;

namespace {

// The variables are mere filler: their numbers are what the list shows, so 5 light and 4 dark
// appear as 5/4.
ThemePack packWithVariables(std::string id, std::string name, int light, int dark, std::string author) {
    ThemePack pack{std::move(id), std::move(name), std::move(author), "", 1, "2026-12-01", {}, {}, "", ""};
    for (int i = 0; i < light; ++i) pack.light["--l" + std::to_string(i)] = "#000000";
    for (int i = 0; i < dark; ++i) pack.dark["--d" + std::to_string(i)] = "#FFFFFF";
    // Signing comes last because the signature covers the fields and both maps filled in above.
    pack.signature = ThemeBridgeCrypto::sign(ThemePackCodec::canonicalString(pack), secret);
    return pack;
}

// The gallery as the composition makes it, with a board page listening as the current board.
struct ImportedFixture : fakes::ComposedWorld {
    // The base class is built before these members, so the references bind to an existing
    // composition.
    ThemeLibrary& library = composition.library();
    NotificationCenter& center = composition.center();
    std::shared_ptr<fakes::RecordingWebView> page = std::make_shared<fakes::RecordingWebView>();
    std::shared_ptr<WebViewCoordinator> coordinator =
        std::make_shared<WebViewCoordinator>(composition.store(), haptics, center, queue, worker);
    std::vector<std::string> themeScripts;
    // Declared after themeScripts, so the subscription ends before the vector it writes to is
    // destroyed.
    Subscription byName = center.addObserver(notifications::applyThemeByName, [this](const NotificationObject& o) {
        themeScripts.push_back(std::get<std::string>(o));
    });
    fakes::UiDriver ui{composition.makeGallery()};

    ImportedFixture() {
        // The recording page stands in for the board's web view, so a script sent to the current
        // board ends up in page->scripts.
        coordinator->web = page;
        composition.currentBoard().set(coordinator);
    }

    // The row must be on the open page, since the lookup result is dereferenced unchecked.
    bool checked(const std::string& row) { return std::holds_alternative<ui::Checkmark>(ui.row(row)->trailing); }
};

}  // namespace

TEST(ImportedFolderView, EmptyLibraryShowsNoPacksAndNoEmptyText) {
    ImportedFixture f;
    EXPECT_TRUE(f.ui.shows("0 个主题"));
    f.ui.open("绘岚补充包");
    EXPECT_EQ(f.ui.page().title, "绘岚补充包");
    EXPECT_EQ(f.ui.page().titleDisplay, ui::TitleDisplay::inlineSmall);
    // The full list of texts is compared, so an added empty-state line would fail here.
    EXPECT_EQ(f.ui.texts(), std::vector<std::string>{"绘岚补充包"});
}

TEST(ImportedFolderView, ListsPacksInLibraryOrderWithTheirCounts) {
    ImportedFixture f;
    f.library.importPack(pretty(packWithVariables("p1", "晴空", 5, 4, "a")));
    // No light variables at all: the count must still be written as 0/2.
    f.library.importPack(pretty(packWithVariables("p2", "夜航", 0, 2, "绘岚")));
    EXPECT_TRUE(f.ui.shows("2 个主题")) << "the gallery row follows the library";

    f.ui.open("绘岚补充包");
    EXPECT_EQ(f.ui.texts(),
              (std::vector<std::string>{"绘岚补充包", "晴空", "明/暗 5/4 · a", "夜航", "明/暗 0/2 · 绘岚"}));
    auto row = *f.ui.row("晴空");
    // The row is found by its title but carries the pack id, which is what activation stores.
    EXPECT_EQ(row.id, "p1");
    EXPECT_EQ(row.titleStyle.font, ui::Font::subheadline);
    EXPECT_EQ(row.titleStyle.weight, ui::Weight::semibold);
    EXPECT_EQ(row.details.at(0).style.font, ui::Font::caption);
    EXPECT_EQ(row.details.at(0).style.tint, ui::Tint::secondary);
    EXPECT_TRUE(row.swipeActions.empty()) << "packs are never deleted";
    // Importing does not activate, so no row is ticked yet.
    EXPECT_FALSE(f.checked("晴空"));

    // A pack imported while the list is open joins it.
    f.library.importPack(pretty(packWithVariables("p3", "暮色", 1, 1, "b")));
    EXPECT_TRUE(f.ui.row("暮色"));
}

TEST(ImportedFolderView, TapActivatesAndSendsThePackAndABaseThemeLeavesTheCheckmark) {
    ImportedFixture f;
    auto pack = packWithVariables("p1", "晴空", 2, 1, "a");
    f.library.importPack(pretty(pack));
    f.library.importPack(pretty(packWithVariables("p2", "夜航", 1, 1, "a")));
    f.ui.open("绘岚补充包");

    f.ui.press("晴空");
    EXPECT_EQ(f.library.activePackID(), "p1");
    // The choice is in the settings before the queue has run, so it does not depend on the page
    // receiving the script.
    EXPECT_EQ(f.settings.text(ThemeLibrary::activePackKey), "p1");
    EXPECT_TRUE(f.checked("晴空"));
    EXPECT_FALSE(f.checked("夜航"));
    EXPECT_TRUE(f.page->scripts.empty()) << "one hop later";
    f.queue.runPending();
    ASSERT_EQ(f.page->scripts.size(), 1u);
    // The page gets the pack's pretty JSON wrapped in a script, built from the same text that was
    // imported.
    EXPECT_EQ(f.page->scripts[0], WebViewCoordinator::applyPackScript(pretty(pack)));

    f.ui.back();
    f.ui.open("内置主题");
    // A built-in theme takes another route: its script goes out as a notification, which the
    // fixture's observer records.
    f.ui.press("星夜");
    EXPECT_EQ(f.themeScripts, std::vector<std::string>{"window.__qzApplyTheme && window.__qzApplyTheme('星夜');"});
    f.ui.back();
    f.ui.open("绘岚补充包");
    // The list was left and opened again, so the tick comes from the library's state. Choosing a
    // built-in theme does not clear the active pack.
    EXPECT_TRUE(f.checked("晴空"));
    EXPECT_EQ(f.library.activePackID(), "p1");
}
