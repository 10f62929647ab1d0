/*
 * Exercises the root model, which turns notifications and the state of the update engine into what
 * the window shows: the tab, full-screen mode, the update sheet and the installer alert. The
 * fixture joins a real model and a real engine over fakes, and counts how often the model
 * publishes. A test posts a notification or lets the engine download a package, then reads the
 * model and, for the sheet, the drawn widgets. The table of keyboard shortcuts is checked here as
 * well, because its tab commands must match the model's tabs.
 */
#include <gtest/gtest.h>

#include <set>

#include "app/keyboard_shortcuts.h"
#include "app/root_model.h"
#include "app/update_sheet.h"
#include "base/json.h"
#include "fakes/fixed_clock.h"
#include "fakes/manual_main_queue.h"
#include "fakes/memory_settings.h"
#include "fakes/recording_file_launcher.h"
#include "fakes/scripted_http.h"
#include "fakes/temp_files.h"
#include "fakes/ui_driver.h"
#include "update/hot_update.h"
#include "update/update_trust.h"

using namespace brevalon;

namespace {

const std::string base = "https://updates.test/hot";
// Built from the constant above it. Within one source file such constants are initialised from top
// to bottom, so the order of the two lines matters.
const std::string stableManifestURL = base + "/stable/version.json";

class RootModelTest : public testing::Test {
protected:
    RootModelTest() {
        // The engine is made in the body, once the fakes it refers to exist, and ahead of the
        // model, which takes a reference to it.
        engine = HotUpdate::create({settings, files, http, queue, center, trust}, {base, files.root() / "web"});
        root = std::make_unique<RootModel>(center, *engine, launcher);
        changes = root->subscribe([this] { ++published; });
    }

    // Lets the engine download a package as an automatic check does.
    void downloadPackage(const std::string& version, const std::string& url) {
        // The manifest's own version stays at 1.0.1 while the package entry varies, so the tests
        // steer the native package by the arguments alone. The first run of the queue delivers the
        // manifest and lets the download begin; the second lets the engine take in the finished
        // file.
        http.routeBody(stableManifestURL,
                       compactJson(Json{{"version", "1.0.1"}, {"ipa", Json{{"version", version}, {"url", url}}}}));
        engine->checkForUpdate();
        queue.runPending();
        http.finishDownload(url, "package bytes");
        queue.runPending();
    }

    fakes::ManualMainQueue queue;
    fakes::MemorySettings settings;
    fakes::TempFiles files;
    fakes::ScriptedHttp http{queue};
    fakes::RecordingFileLauncher launcher;
    NotificationCenter center;
    fakes::FixedClock clock;
    UpdateTrust trust{settings, clock, {}};
    std::shared_ptr<HotUpdate> engine;
    std::unique_ptr<RootModel> root;
    // Counts the model's publishes. Tests compare it with a value taken just before a step, since
    // setup steps may publish as well.
    int published = 0;
    // Declared last and therefore destroyed first, so the subscription ends while the counter and
    // the model still exist.
    Subscription changes;
};

}  // namespace

TEST_F(RootModelTest, StartsOnTheBoardTabWithNothingPresented) {
    EXPECT_EQ(root->tab(), RootModel::board);
    EXPECT_FALSE(root->fullscreen());
    EXPECT_FALSE(root->showUpdate());
    EXPECT_FALSE(root->updateSheet());
    EXPECT_FALSE(root->installerAlert());
    std::vector<std::string> labels;
    for (const auto& item : RootModel::tabItems()) labels.push_back(item.label + "/" + item.symbol);
    EXPECT_EQ(labels,
              (std::vector<std::string>{"岫文/book.closed.fill", "主题/paintpalette.fill", "设置/gearshape.fill"}));
}

TEST_F(RootModelTest, FullscreenFollowsOnlyBooleansAndKeepsTheTab) {
    root->setTab(RootModel::settings);
    struct Case {
        NotificationObject object;
        bool fullscreen;
    };
    // The cases share one model and their order matters: each ignored payload must leave the value
    // set before it. After true, the string "false" and the empty object keep the mode on; after
    // false, the string "true" and the map keep it off.
    for (const auto& c : {Case{true, true}, Case{std::string("false"), true}, Case{NotificationObject{}, true},
                          Case{false, false}, Case{std::string("true"), false}, Case{TextMap{{"on", "1"}}, false}}) {
        SCOPED_TRACE(c.object.index());
        center.post(notifications::nativeFullscreen, c.object);
        EXPECT_EQ(root->fullscreen(), c.fullscreen);
    }
    EXPECT_EQ(root->tab(), RootModel::settings);
}

TEST_F(RootModelTest, AutoAppliedUpdateShowsTheSheetWithItsTexts) {
    center.post(notifications::hotUpdateApplied, std::string("1.2.0"));
    EXPECT_FALSE(root->showUpdate()) << "a manual update only reloads the page";

    center.post(notifications::hotUpdateAutoApplied, std::string("1.2.0"));
    EXPECT_FALSE(root->showUpdate()) << "not a map";

    // Taken after the two ignored notifications, so the rise must come from the one with a map.
    int before = published;
    center.post(notifications::hotUpdateAutoApplied, TextMap{{"version", "1.2.0"}, {"notes", "新增作业分组"}});
    EXPECT_GT(published, before);
    ASSERT_TRUE(root->showUpdate());
    auto sheet = root->updateSheet();
    ASSERT_TRUE(sheet);
    fakes::UiDriver ui(sheet->screen);
    EXPECT_EQ(ui.texts(), (std::vector<std::string>{"已更新到最新版本", "v1.2.0 · 界面已自动生效，无需重装", "本次更新",
                                                    "新增作业分组", "好"}));
    // The button on the sheet has to reach back into the model: the flag and the sheet both go, or
    // the window would present it again.
    ui.press("好");
    EXPECT_FALSE(root->showUpdate());
    EXPECT_FALSE(root->updateSheet());
}

TEST_F(RootModelTest, MissingVersionAndNotesShortenTheSheet) {
    // A map that lacks both entries still opens the sheet. Its missing values read as empty
    // strings, which drops the version from the subtitle and removes the notes with their heading,
    // leaving three texts instead of five.
    center.post(notifications::hotUpdateAutoApplied, TextMap{{"other", "x"}});
    ASSERT_TRUE(root->showUpdate());
    EXPECT_EQ(root->updateVersion(), "");
    EXPECT_EQ(root->updateNotes(), "");
    fakes::UiDriver ui(root->updateSheet()->screen);
    EXPECT_EQ(ui.texts(), (std::vector<std::string>{"已更新到最新版本", "界面已自动生效，无需重装", "好"}));
}

TEST_F(RootModelTest, ASecondUpdateWhileTheSheetIsUpShowsTheNewerOne) {
    center.post(notifications::hotUpdateAutoApplied, TextMap{{"version", "1.2.0"}, {"notes", ""}});
    // Holding the first screen keeps it alive, so the second cannot be given the same address and
    // the comparison of pointers is reliable.
    auto first = root->updateSheet()->screen;
    center.post(notifications::hotUpdateAutoApplied, TextMap{{"version", "1.3.0"}, {"notes", ""}});
    auto second = root->updateSheet()->screen;
    EXPECT_NE(first, second);
    EXPECT_EQ(std::dynamic_pointer_cast<UpdateSheet>(second)->version(), "1.3.0");
}

TEST_F(RootModelTest, InstallerAlertWhileAPackageWaitsEitherButtonClearsIt) {
    const std::string page = "https://downloads.test/Brevalon.ipa";
    for (const char* button : {"稍后", "去安装"}) {
        SCOPED_TRACE(button);
        downloadPackage("1.2.0", page);
        auto alert = root->installerAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->title, "原生版本已就绪");
        EXPECT_EQ(alert->message,
                  "原生版 v1.2.0 的安装包已自动下载完成。点「去安装」用系统的软件安装器打开它，确认后完成安装"
                  "（热更新内容已自动生效，也可不装）。");
        ASSERT_EQ(alert->actions.size(), 2u);
        EXPECT_EQ(alert->actions[0].label, "稍后");
        EXPECT_EQ(alert->actions[0].role, ui::Role::cancel);
        EXPECT_EQ(alert->actions[1].label, "去安装");

        // The index follows the order asserted above: 0 is the cancelling button, 1 the one that
        // installs.
        const auto& chosen = alert->actions[std::string(button) == "稍后" ? 0 : 1];
        // An action may be unset, so it is tested before the call. The dismissal then follows for
        // both buttons, and after it neither the engine nor the model may still offer the package.
        if (chosen.action) chosen.action();
        alert->onDismiss();
        EXPECT_FALSE(engine->ipaDownloadedURL());
        EXPECT_FALSE(root->installerAlert());
    }
    // Only 去安装 hands anything over: the downloaded file, never the address it came from.
    ASSERT_EQ(launcher.launched.size(), 1u);
    // The local name is made from the version, not from the address: a download that ends in
    // Brevalon.ipa is stored as Brevalon_1.2.0.ipa, so packages of different versions do not
    // overwrite each other.
    EXPECT_EQ(launcher.launched[0], files.appDirectory() / "hot" / "Brevalon_1.2.0.ipa");

    // The next check finds the package already in place and offers it again.
    engine->checkForUpdate();
    queue.runPending();
    EXPECT_TRUE(root->installerAlert());
}

TEST(UpdateSheet, SubtitleWithAndWithoutVersion) {
    EXPECT_EQ(UpdateSheet::subtitle("2.0"), "v2.0 · 界面已自动生效，无需重装");
    EXPECT_EQ(UpdateSheet::subtitle(""), "界面已自动生效，无需重装");
}

TEST_F(RootModelTest, KeysAndTheWindowManagerSetFullscreenAndLeavingKeepsTheTab) {
    root->setTab(RootModel::themes);
    int before = published;
    root->setFullscreen(true);
    EXPECT_TRUE(root->fullscreen());
    // Exactly one publish per real change. The two requests for the same state that follow, one
    // direct and one through the notification center, must leave the count where it is.
    EXPECT_EQ(published, before + 1);
    root->setFullscreen(true);
    EXPECT_EQ(published, before + 1) << "no change, no redraw";
    center.post(notifications::nativeFullscreen, true);
    EXPECT_EQ(published, before + 1) << "the page asking for what already holds changes nothing";
    root->setFullscreen(false);
    EXPECT_FALSE(root->fullscreen());
    EXPECT_EQ(root->tab(), RootModel::themes);

    root->setFullscreen(true);
    // showTab differs from setTab here: it leaves full-screen mode as well as choosing the tab,
    // since the chosen tab would otherwise stay without its tab bar.
    root->showTab(RootModel::settings);
    EXPECT_FALSE(root->fullscreen()) << "a tab's key brings the tabs back";
    EXPECT_EQ(root->tab(), RootModel::settings);
}

TEST_F(RootModelTest, UpdateSheetIsDrawnAsANoticeWithAProminentTealButton) {
    center.post(notifications::hotUpdateAutoApplied, TextMap{{"version", "1.2.0"}, {"notes", "新增作业分组"}});
    EXPECT_TRUE(root->updateSheet()->medium) << "about half the screen high";
    fakes::UiDriver ui(root->updateSheet()->screen);
    // The widget is looked up by its symbol name. The assertion before the first use stops the
    // test if nothing matched, so the result is not read when empty.
    auto icon = ui.find<ui::Symbol>([](const ui::Symbol& s) { return s.name == "arrow.down.circle.dotted"; });
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->tint, ui::Tint::teal);
    EXPECT_EQ(icon->size, 36);
    EXPECT_TRUE(icon->tile && icon->round) << "on a teal circle";

    // A column has no name to search by, so the notes box is recognised by its heading. The
    // emptiness and type checks come first because front() needs a child and that child may be
    // something other than text.
    auto notes = ui.find<ui::Column>([](const ui::Column& c) {
        return !c.children.empty() && c.children.front().as<ui::Text>() &&
               c.children.front().as<ui::Text>()->text == "本次更新";
    });
    ASSERT_TRUE(notes);
    EXPECT_TRUE(notes->boxed);
    EXPECT_EQ(notes->padding, 16);
    EXPECT_EQ(notes->spacing, 8);
    EXPECT_EQ(notes->align, ui::Align::leading);

    auto ok = ui.find<ui::Button>([](const ui::Button& b) { return b.label == "好"; });
    ASSERT_TRUE(ok);
    EXPECT_TRUE(ok->bordered && ok->prominent);
    EXPECT_EQ(ok->tint, ui::Tint::teal);
}

TEST(KeyboardShortcuts, EveryKeyIsUniqueAndEveryTabHasOne) {
    // Both sets span all groups, so a key or title used in two different groups is caught too.
    // insert reports false in its second value when the entry was already there.
    std::set<std::string> accelerators, titles;
    std::vector<std::string> tabActions;
    for (const auto& group : keyboardShortcuts()) {
        EXPECT_FALSE(group.title.empty());
        for (const auto& shortcut : group.shortcuts) {
            SCOPED_TRACE(shortcut.action);
            EXPECT_FALSE(shortcut.title.empty());
            EXPECT_TRUE(titles.insert(shortcut.title).second) << "one line per command";
            ASSERT_FALSE(shortcut.accelerators.empty());
            for (const auto& accelerator : shortcut.accelerators)
                EXPECT_TRUE(accelerators.insert(accelerator).second) << accelerator << " is taken twice";
            if (shortcut.action.starts_with("win.show-tab(")) tabActions.push_back(shortcut.action);
        }
    }
    std::vector<std::string> expected;
    for (const auto& item : RootModel::tabItems()) expected.push_back("win.show-tab(" + std::to_string(item.tag) + ")");
    // The order is compared as well as the content: the tab shortcuts must be listed in the same
    // sequence as the tabs, with the tag of each tab inside its action.
    EXPECT_EQ(tabActions, expected);
    // The board page's keys are listed too.
    for (const char* key : {"<Control>q", "F11", "<Control>comma", "<Control>question", "<Alt>1", "<Alt>3",
                            "<Control>z", "Return", "Escape", "Left"}) {
        SCOPED_TRACE(key);
        EXPECT_TRUE(accelerators.count(key));
    }
}

TEST_F(RootModelTest, ANewerPackageArrivingWhileTheAlertIsOpenChangesItsText) {
    downloadPackage("1.2.0", "https://downloads.test/Brevalon-1.2.0.ipa");
    auto first = root->installerAlert();
    ASSERT_TRUE(first);
    int before = published;
    // The first alert is neither answered nor dismissed, so the new package replaces one that is
    // still waiting. The alert fetched earlier keeps its old text; a window has to ask the model
    // again to see 1.3.0.
    downloadPackage("1.3.0", "https://downloads.test/Brevalon-1.3.0.ipa");
    EXPECT_GT(published, before) << "the window redraws its alert";
    auto second = root->installerAlert();
    ASSERT_TRUE(second);
    EXPECT_NE(second->message, first->message);
    EXPECT_EQ(second->message, RootModel::installerMessage("1.3.0"));
    // Acting on the new alert must open the newer file, not the one the first alert was about.
    second->actions[1].action();
    ASSERT_EQ(launcher.launched.size(), 1u);
    EXPECT_EQ(launcher.launched[0].filename(), "Brevalon_1.3.0.ipa");
}

TEST_F(RootModelTest, APackageNoProgramTakesIsSaidOnTheBoard) {
    std::vector<std::string> toasts;
    auto toast = center.addObserver(notifications::bridgeMessage, [&](const NotificationObject& o) {
        // Payloads can hold other types, and get_if gives null for those instead of throwing.
        if (auto text = std::get_if<std::string>(&o)) toasts.push_back(*text);
    });
    downloadPackage("1.2.0", "https://downloads.test/Brevalon.ipa");
    launcher.takes = false;
    root->installerAlert()->actions[1].action();
    EXPECT_EQ(toasts, (std::vector<std::string>{RootModel::installerUnopenedMessage}));
    launcher.takes = true;
    // The alert can be fetched a second time because onDismiss was not called after the first
    // attempt, so the package is still waiting. The total stays at 1, the message from the refused
    // launch.
    root->installerAlert()->actions[1].action();
    EXPECT_EQ(toasts.size(), 1u) << "a package that was taken needs no word";
}
