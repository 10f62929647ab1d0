/*
 * Starts the whole application for each test and checks what its windows show: names on icon-only
 * controls, keys and actions, full-screen in both directions, the update and history windows, and
 * a backup sent through the file dialog. A test usually waits for the page's ready message, then
 * changes the root model, activates an action or posts from the page. The widgets follow later, so
 * conditions are polled with spin before they are checked. Widgets are found by type, text or CSS
 * class, and dialogs are looked for among the windows other than the main one.
 */
#include <gtest/gtest.h>

#include <adwaita.h>
#include <gtk/gtk.h>

#include <string>
#include <vector>

#include "app/brevalon_app.h"
#include "app/root_model.h"
#include "app_test.h"
#include "base/notification_center.h"
#include "build_info.h"
#include "stores/native_store.h"
#include "update/hot_update.h"
#include "update/manifest.h"
#include "web_harness.h"
#include "widget_lookup.h"

using brevalon::testing::AppTest;
using brevalon::testing::WebHarness;
using namespace brevalon;
using namespace brevalon::testing;
using namespace std::chrono_literals;

namespace {

// Gives false when ten seconds pass without the condition holding, so callers that go on to use
// the result must assert on it.
bool spin(const std::function<bool()>& done) {
    return WebHarness::spinUntil(done, 10s);
}

// Every widget below root, shown or not.
void everyWidget(GtkWidget* widget, std::vector<GtkWidget*>& out) {
    // The widget goes in before its children, so root itself is part of the list.
    out.push_back(widget);
    for (GtkWidget* child = gtk_widget_get_first_child(widget); child; child = gtk_widget_get_next_sibling(child))
        everyWidget(child, out);
}

// An empty label does not count as text. Whether the label is shown is not looked at.
bool hasVisibleText(GtkWidget* widget) {
    std::vector<GtkWidget*> all;
    everyWidget(widget, all);
    for (GtkWidget* w : all)
        if (GTK_IS_LABEL(w) && *gtk_label_get_text(GTK_LABEL(w))) return true;
    return false;
}

// A name may be set on the widget itself or borrowed from another widget through the labelled-by
// relation. Only its presence is tested, not its wording.
bool hasAccessibleName(GtkWidget* widget) {
    return gtk_test_accessible_has_property(GTK_ACCESSIBLE(widget), GTK_ACCESSIBLE_PROPERTY_LABEL) ||
           gtk_test_accessible_has_relation(GTK_ACCESSIBLE(widget), GTK_ACCESSIBLE_RELATION_LABELLED_BY);
}

// The controls that show an icon and no text, and lack a name for assistive technology.
std::vector<std::string> namelessIconControls(GtkWidget* root) {
    std::vector<GtkWidget*> all;
    everyWidget(root, all);
    std::vector<std::string> nameless;
    for (GtkWidget* w : all) {
        // In GTK 4 a menu button is not a kind of GtkButton, so it needs a check of its own.
        if (!GTK_IS_BUTTON(w) && !GTK_IS_MENU_BUTTON(w)) continue;
        if (hasVisibleText(w) || hasAccessibleName(w)) continue;
        // Builds a trail of type names from the control up to its toplevel, such as "GtkButton <
        // GtkBox < GtkWindow", so that a failure tells where the control sits.
        std::string where = G_OBJECT_TYPE_NAME(w);
        for (GtkWidget* up = gtk_widget_get_parent(w); up; up = gtk_widget_get_parent(up))
            where += std::string(" < ") + G_OBJECT_TYPE_NAME(up);
        nameless.push_back(where);
    }
    return nameless;
}

// Null means that no other window holds the text yet; callers poll until it does.
GtkWindow* windowShowing(GtkWindow* except, std::string_view text) {
    for (GtkWindow* w : otherWindows(except))
        if (findLabel(GTK_WIDGET(w), text)) return w;
    return nullptr;
}

bool hasClass(GtkWidget* root, const char* cssClass) {
    return findWidget(root, [&](GtkWidget* w) { return gtk_widget_has_css_class(w, cssClass); }) != nullptr;
}

}  // namespace

TEST_F(AppTest, EveryIconOnlyControlOfTheNativeScreensHasAName) {
    start();
    ASSERT_TRUE(waitFor("ready", 1));
    GtkWidget* top = GTK_WIDGET(window().window());
    // The other tabs are built when first shown.
    GtkWidget* tabs = findWidget(top, [](GtkWidget* w) { return ADW_IS_VIEW_STACK(w); });
    ASSERT_TRUE(tabs);
    // The board comes last so that the window is back on it when its menu is opened below.
    for (const char* tab : {"themes", "settings", "board"}) {
        SCOPED_TRACE(tab);
        app->root()->setTab(std::string(tab) == "themes"     ? RootModel::themes
                            : std::string(tab) == "settings" ? RootModel::settings
                                                             : RootModel::board);
        ASSERT_TRUE(
            spin([&] { return adw_view_stack_get_visible_child_name(ADW_VIEW_STACK(tabs)) == std::string(tab); }));
    }
    // Compared with an empty list rather than tested for emptiness, so a failure prints the trail
    // of each nameless control.
    EXPECT_EQ(namelessIconControls(top), std::vector<std::string>{});

    // The board's menu, opened: its entries carry their icons and their texts.
    GtkWidget* more = findWidget(top, [](GtkWidget* w) {
        // The tooltip is read from menu buttons only, and it is null where none is set, hence the
        // check before the comparison.
        const char* tip = GTK_IS_MENU_BUTTON(w) ? gtk_widget_get_tooltip_text(w) : nullptr;
        return tip && std::string(tip) == "更多";
    });
    ASSERT_TRUE(more);
    gtk_menu_button_popup(GTK_MENU_BUTTON(more));
    GtkPopover* popover = gtk_menu_button_get_popover(GTK_MENU_BUTTON(more));
    // Popping up takes effect through the main loop, so the entries are looked at once the popover
    // is mapped.
    ASSERT_TRUE(spin([&] { return gtk_widget_get_mapped(GTK_WIDGET(popover)); }));
    for (const char* entry : {"应用当前主题", "保存数据", "键盘快捷键", "关于岫文"}) {
        SCOPED_TRACE(entry);
        GtkWidget* button = findButton(GTK_WIDGET(popover), entry);
        ASSERT_TRUE(button);
        EXPECT_TRUE(findWidget(button, [](GtkWidget* w) { return GTK_IS_IMAGE(w); })) << "the entry keeps its icon";
    }
    EXPECT_EQ(namelessIconControls(GTK_WIDGET(popover)), std::vector<std::string>{});
    gtk_popover_popdown(popover);
}

TEST_F(AppTest, KeysSwitchTabsFullscreenAndOpenTheShortcutsAndAboutWindows) {
    start();
    ASSERT_TRUE(waitFor("ready", 1));
    GtkWidget* top = GTK_WIDGET(window().window());
    struct Case {
        const char* action;
        GVariant* parameter;
        int tab;
    };
    // The parameter is the tab's index: 2 gives settings, 1 themes and 0 the board. The tab
    // differs at each step, so an action that did nothing could not pass the whole list.
    for (const auto& c : {Case{"win.show-tab", g_variant_new_int32(2), RootModel::settings},
                          Case{"win.show-tab", g_variant_new_int32(1), RootModel::themes},
                          Case{"win.show-tab", g_variant_new_int32(0), RootModel::board}}) {
        SCOPED_TRACE(c.tab);
        ASSERT_TRUE(gtk_widget_activate_action_variant(top, c.action, c.parameter));
        // Read without spinning: the model has to change within the activation itself.
        EXPECT_EQ(app->root()->tab(), c.tab);
    }
    // Each key is bound as the shortcuts window lists it.
    auto accels = [&](const char* action) {
        // The strings are copied out because the null-terminated list is freed before returning.
        std::vector<std::string> out;
        char** list = gtk_application_get_accels_for_action(gtk_window_get_application(window().window()), action);
        for (char** a = list; a && *a; ++a) out.emplace_back(*a);
        g_strfreev(list);
        return out;
    };
    EXPECT_EQ(accels("app.quit"), std::vector<std::string>{"<Control>q"});
    EXPECT_EQ(accels("win.fullscreen"), std::vector<std::string>{"F11"});
    // The number in brackets is the action's target. Indexes start at 0 and the keys at 1, so tab
    // 2 is on Alt+3; settings also has the usual preferences key. The order of the list counts in
    // this comparison.
    EXPECT_EQ(accels("win.show-tab(2)"), (std::vector<std::string>{"<Alt>3", "<Control>comma"}));
    EXPECT_EQ(accels("win.show-help-overlay"), std::vector<std::string>{"<Control>question"});
    // The application's actions are its own, the window's its own.
    auto* application = G_ACTION_MAP(gtk_window_get_application(window().window()));
    auto* own = G_ACTION_MAP(window().window());
    EXPECT_TRUE(g_action_map_lookup_action(application, "quit"));
    EXPECT_FALSE(g_action_map_lookup_action(own, "quit"));
    for (const char* name : {"fullscreen", "show-tab", "about"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(g_action_map_lookup_action(own, name));
        EXPECT_FALSE(g_action_map_lookup_action(application, name));
    }

    // The action takes no parameter and toggles, so the same call enters full-screen here and
    // leaves it below.
    ASSERT_TRUE(gtk_widget_activate_action(top, "win.fullscreen", nullptr));
    ASSERT_TRUE(spin([&] { return window().showsFullscreen(); }));
    ASSERT_TRUE(gtk_widget_activate_action(top, "win.fullscreen", nullptr));
    ASSERT_TRUE(spin([&] { return !window().showsFullscreen(); }));

    // Counts all toplevels, hidden ones included, so a second shortcuts window would be noticed
    // even when not shown. The list model returns a new reference for each item, which is dropped
    // after the type check.
    auto shortcutsWindows = [] {
        int count = 0;
        GListModel* toplevels = gtk_window_get_toplevels();
        for (guint i = 0; i < g_list_model_get_n_items(toplevels); ++i) {
            GObject* w = G_OBJECT(g_list_model_get_item(toplevels, i));
            count += GTK_IS_SHORTCUTS_WINDOW(w) ? 1 : 0;
            g_object_unref(w);
        }
        return count;
    };
    EXPECT_EQ(shortcutsWindows(), 0) << "built when first asked for, not with the window";
    ASSERT_TRUE(gtk_widget_activate_action(top, "win.show-help-overlay", nullptr));
    GtkWindow* shortcuts = nullptr;
    // The assignment inside the condition keeps the window found by the last poll for use after
    // the wait.
    ASSERT_TRUE(spin([&] { return (shortcuts = windowShowing(window().window(), "键盘快捷键")) != nullptr; }));
    EXPECT_TRUE(GTK_IS_SHORTCUTS_WINDOW(shortcuts));
    for (const char* line :
         {"退出", "全屏", "岫文", "主题", "设置", "撤销上一步改动", "添加作业（在输入框中）", "关闭面板或日期输入"}) {
        SCOPED_TRACE(line);
        EXPECT_TRUE(findLabel(GTK_WIDGET(shortcuts), line));
    }
    gtk_window_close(shortcuts);
    // The pointer is used again after closing, which holds only because closing hides this window
    // and does not destroy it.
    ASSERT_TRUE(spin([&] { return !gtk_widget_get_visible(GTK_WIDGET(shortcuts)); }));
    // Closed, it is only hidden: asked again, the same window comes back.
    ASSERT_TRUE(gtk_widget_activate_action(top, "win.show-help-overlay", nullptr));
    ASSERT_TRUE(spin([&] { return windowShowing(window().window(), "键盘快捷键") == shortcuts; }));
    EXPECT_EQ(shortcutsWindows(), 1);
    gtk_window_close(shortcuts);

    ASSERT_TRUE(gtk_widget_activate_action(top, "win.about", nullptr));
    GtkWindow* about = nullptr;
    // This window is recognised by its type, not by a text in it; the name and version are
    // compared afterwards.
    ASSERT_TRUE(spin([&] {
        for (GtkWindow* w : otherWindows(window().window()))
            if (ADW_IS_ABOUT_WINDOW(w)) about = w;
        return about != nullptr;
    }));
    EXPECT_STREQ(adw_about_window_get_application_name(ADW_ABOUT_WINDOW(about)), "Brevalon 岫文");
    EXPECT_STREQ(adw_about_window_get_version(ADW_ABOUT_WINDOW(about)), build::version);
    EXPECT_EQ(gtk_window_get_transient_for(about), window().window());
    gtk_window_destroy(about);
}

TEST_F(AppTest, TheWindowManagersFullscreenAndTheAppsModeFollowEachOther) {
    start();
    ASSERT_TRUE(waitFor("ready", 1));
    GtkWindow* top = window().window();
    // A tab other than the board is chosen, so that coming back from full-screen shows whether the
    // tab was remembered.
    app->root()->setTab(RootModel::themes);

    // The page asks: the app asks the window manager, which says yes.
    std::size_t before = count("ready");
    postFromPage("{type: 'fullscreen', on: true}");
    ASSERT_TRUE(spin([&] { return window().showsFullscreen(); }));
    // The test plays the window manager. The app has already switched its own view; GTK's
    // full-screen state follows only with this answer.
    windowManagerSetsFullscreen(top, true);
    ASSERT_TRUE(spin([&] { return gtk_window_is_fullscreen(top); }));
    EXPECT_TRUE(app->root()->fullscreen()) << "the answer to the app's own request changes nothing";

    // The user leaves full-screen by the window manager's key: the tabs come back.
    windowManagerSetsFullscreen(top, false);
    // The model is waited for first and the window after it, since the window takes its mode from
    // the model.
    ASSERT_TRUE(spin([&] { return !app->root()->fullscreen(); }));
    ASSERT_TRUE(spin([&] { return !window().showsFullscreen(); }));
    EXPECT_EQ(app->root()->tab(), RootModel::themes);
    EXPECT_EQ(count("ready"), before) << "the board moves; its page is not loaded again";

    // And the window manager making the window full-screen shows the board alone.
    windowManagerSetsFullscreen(top, true);
    // This time nobody in the app asked, so both the model and the window must follow the window
    // manager.
    ASSERT_TRUE(spin([&] { return app->root()->fullscreen() && window().showsFullscreen(); }));
}

TEST_F(AppTest, WebViewIsClearSoTheWindowShowsUntilThePagePaints) {
    start();
    // Starts as opaque white, so an alpha of 0 afterwards must have been written by the getter.
    GdkRGBA colour{1, 1, 1, 1};
    webkit_web_view_get_background_color(page(), &colour);
    // Checked before the ready wait, because the time before the page paints is when an opaque
    // background would be seen.
    EXPECT_EQ(colour.alpha, 0.0);
    ASSERT_TRUE(waitFor("ready", 1));
    postFromPage("{type: 'fullscreen', on: true}");
    ASSERT_TRUE(spin([&] { return window().showsFullscreen(); }));
    webkit_web_view_get_background_color(page(), &colour);
    EXPECT_EQ(colour.alpha, 0.0) << "in full-screen mode too";
}

TEST_F(AppTest, UpdateSheetIsTheRenderersSheetStyledAsANotice) {
    start();
    ASSERT_TRUE(waitFor("ready", 1));
    // Posting the notification directly brings up the sheet without running an update. The line
    // break in the notes separates two entries.
    composed().center().post(notifications::hotUpdateAutoApplied,
                             TextMap{{"version", "1.2.0"}, {"notes", "新增作业分组\n修复提醒时间"}});
    ASSERT_TRUE(spin([&] { return window().updateSheetWindow() != nullptr; }));
    GtkWidget* sheet = GTK_WIDGET(window().updateSheetWindow());
    ASSERT_TRUE(spin([&] { return findLabel(sheet, "已更新到最新版本") != nullptr; }));
    EXPECT_TRUE(gtk_window_get_modal(GTK_WINDOW(sheet)));
    EXPECT_EQ(gtk_window_get_transient_for(GTK_WINDOW(sheet)), window().window());
    EXPECT_TRUE(hasClass(sheet, "brevalon-round")) << "the icon on its teal circle";
    GtkWidget* notes = findWidget(sheet, [](GtkWidget* w) { return gtk_widget_has_css_class(w, "brevalon-boxed"); });
    ASSERT_TRUE(notes);
    EXPECT_TRUE(findLabel(notes, "本次更新"));
    GtkWidget* ok = findButton(sheet, "好");
    ASSERT_TRUE(ok);
    EXPECT_TRUE(gtk_widget_has_css_class(ok, "brevalon-prominent"));
    EXPECT_TRUE(gtk_widget_has_css_class(ok, "brevalon-teal"));
    // The button spans the sheet's width, as the notes box does; a pill around "好" would
    // be a fraction of it.
    EXPECT_EQ(gtk_widget_get_halign(ok), GTK_ALIGN_FILL);
    EXPECT_TRUE(gtk_widget_get_hexpand(ok));
    // Whole-number form of "wider than three quarters of the notes box": with notes 320 wide, the
    // button must exceed 240. Before layout both widths are 0 and 0 > 0 is false, so the wait goes
    // on until sizes are known.
    EXPECT_TRUE(spin([&] { return gtk_widget_get_width(ok) * 4 > gtk_widget_get_width(notes) * 3; }))
        << gtk_widget_get_width(ok) << " vs " << gtk_widget_get_width(notes);
    EXPECT_GT(savePng(sheet, artefactDirectory() / "update-sheet.png"), 10);

    click(ok);
    ASSERT_TRUE(spin([&] { return window().updateSheetWindow() == nullptr; }));
    // The model's flag has to fall together with the window, or the two would disagree about
    // whether the sheet is up.
    EXPECT_FALSE(app->root()->showUpdate());
}

TEST_F(AppTest, HistoryRowsPutTheBadgeAfterTheVersionAndNotesAndDateOnLinesOfTheirOwn) {
    start();
    ASSERT_TRUE(waitFor("ready", 1));
    // The entry is merged straight into the update store before the settings are opened, so the
    // history has a version with known notes, date and channel to show.
    app->app()->stores().hot.mergeHistory(
        Manifest::parse(
            R"({"version":"2.0.0","notesList":[{"version":"2.0.0","notes":"新功能","date":"2026-12-01","channel":"stable"}]})")
            .value());
    app->root()->setTab(RootModel::settings);
    GtkWidget* top = GTK_WIDGET(window().window());
    ASSERT_TRUE(spin([&] { return findRow(top, "版本与更新") != nullptr; }));
    activate(findRow(top, "版本与更新"));
    // The row for the log is waited for after the first one is activated, since it belongs to the
    // page that this opens.
    ASSERT_TRUE(spin([&] { return findRow(top, "更新日志") != nullptr; }));
    activate(findRow(top, "更新日志"));
    GtkWindow* history = nullptr;
    ASSERT_TRUE(spin([&] { return (history = windowShowing(window().window(), "v2.0.0")) != nullptr; }));

    GtkWidget* version = findLabel(GTK_WIDGET(history), "v2.0.0");
    GtkWidget* titleLine = gtk_widget_get_parent(version);
    // The badge is taken by position, as the sibling right after the version, so anything put
    // between them fails here. The channel "stable" is shown as "Stable".
    GtkWidget* badge = gtk_widget_get_next_sibling(version);
    ASSERT_TRUE(badge && GTK_IS_LABEL(badge));
    EXPECT_STREQ(gtk_label_get_text(GTK_LABEL(badge)), "Stable");
    EXPECT_EQ(gtk_widget_get_parent(badge), titleLine) << "on the version's line, right after it";

    GtkWidget* notes = findLabel(GTK_WIDGET(history), "新功能");
    GtkWidget* date = findLabel(GTK_WIDGET(history), "2026-12-01");
    ASSERT_TRUE(notes && date) << "notes and date are labels of their own";
    EXPECT_TRUE(gtk_widget_has_css_class(notes, "dim-label"));
    EXPECT_TRUE(gtk_widget_has_css_class(date, "brevalon-caption2"));
    graphene_point_t origin{0, 0}, notesAt, dateAt, versionAt;
    // Until the window is laid out the height is 0 and the positions below would mean nothing.
    ASSERT_TRUE(spin([&] { return gtk_widget_get_height(date) > 0; }));
    // Each label's top left corner is converted to the history window's coordinates, so the three
    // can be compared. There y grows downwards, so a smaller value is higher up.
    ASSERT_TRUE(gtk_widget_compute_point(version, GTK_WIDGET(history), &origin, &versionAt));
    ASSERT_TRUE(gtk_widget_compute_point(notes, GTK_WIDGET(history), &origin, &notesAt));
    ASSERT_TRUE(gtk_widget_compute_point(date, GTK_WIDGET(history), &origin, &dateAt));
    EXPECT_LT(versionAt.y, notesAt.y);
    EXPECT_LT(notesAt.y, dateAt.y);
    EXPECT_EQ(notesAt.x, dateAt.x) << "lines start at the same edge";
    savePng(GTK_WIDGET(history), artefactDirectory() / "update-history.png");
}

namespace {

// The file dialog GTK shows where no portal answers (as under the tests' display): the dialog
// the native chooser falls back to.
GtkFileChooser* fileDialog(GtkWindow* main) {
    // A dialog that is hidden does not count, so null also tells choose that the dialog has been
    // answered.
    for (GtkWindow* w : otherWindows(main))
        if (GTK_IS_FILE_CHOOSER_DIALOG(w) && gtk_widget_get_visible(GTK_WIDGET(w))) return GTK_FILE_CHOOSER(w);
    return nullptr;
}

// Picks a file in the dialog and accepts it, as the user's 保存 or 打开 would; gives the file the
// dialog answers with. To open, the file is chosen; to save, its whole path is typed into the
// name field, as a user may. The dialog checks a name in its own time before it answers (asking
// again once it has): the answer is asked for until the dialog has gone.
bool choose(GtkWindow* main, GtkFileChooser* dialog, const std::filesystem::path& file) {
    if (gtk_file_chooser_get_action(dialog) == GTK_FILE_CHOOSER_ACTION_SAVE) {
        // The first entry in the dialog is taken to be the name field.
        GtkWidget* name = findWidget(GTK_WIDGET(dialog), [](GtkWidget* w) { return GTK_IS_ENTRY(w); });
        if (!name) return false;
        gtk_editable_set_text(GTK_EDITABLE(name), file.c_str());
    } else {
        GFile* chosen = g_file_new_for_path(file.c_str());
        bool set = gtk_file_chooser_set_file(dialog, chosen, nullptr);
        g_object_unref(chosen);
        if (!set) return false;
    }
    // Set one second back so that the first pass already exceeds the 200 ms limit and answers at
    // once; later answers are at least 200 ms apart.
    auto asked = std::chrono::steady_clock::now() - 1s;
    return spin([&] {
        // The dialog is looked up again on each pass, because the one passed in may be gone after
        // an answer. Finding none is the success case.
        GtkFileChooser* open = fileDialog(main);
        if (!open) return true;
        if (std::chrono::steady_clock::now() - asked >= 200ms) {
            asked = std::chrono::steady_clock::now();
            gtk_dialog_response(GTK_DIALOG(open), GTK_RESPONSE_ACCEPT);
        }
        return false;
    });
}

std::size_t storedItems(Composition& composed) {
    // A missing key and a value that is not an array both count as 0 items.
    auto found = composed.store()->kv().find("board.items");
    return found != composed.store()->kv().end() && found->second->is_array() ? found->second->size() : 0;
}

}  // namespace

// 导出备份 and 导入备份 through the platform's own file dialog, with the real page: what was
// exported comes back after the board has changed, and the page shows it.
TEST_F(AppTest, ABackupGoesOutThroughTheFileDialogAndComesBack) {
    start();
    ASSERT_TRUE(waitFor("ready", 1));
    // The item is added through the page's own interface, so it reaches the store by the same way
    // as one the user enters.
    ASSERT_TRUE(WebHarness::evaluateIn(
        page(), "window.__brevalon.addBatch([{subject: '数学', text: '备份里的作业', due: null}]); return true;"));
    ASSERT_TRUE(spin([&] { return storedItems(composed()) == 1; }));

    app->root()->setTab(RootModel::settings);
    GtkWindow* top = window().window();
    ASSERT_TRUE(spin([&] { return findRow(GTK_WIDGET(top), "存储管理") != nullptr; }));
    activate(findRow(GTK_WIDGET(top), "存储管理"));
    // Looks for a row first and for a button after that, as the screen uses both. The assertion
    // leaves only this lambda, so a failed press is recorded but the test body goes on.
    auto press = [&](const char* label) {
        GtkWidget* control = nullptr;
        ASSERT_TRUE(spin([&] {
            control = findRow(GTK_WIDGET(top), label);
            if (!control) control = findButton(GTK_WIDGET(top), label);
            return control != nullptr;
        })) << label;
        activate(control);
    };

    const std::filesystem::path file = base / "备份" / "board-backup.json";
    // The folder must exist beforehand; the dialog is given a path inside it.
    std::filesystem::create_directories(file.parent_path());
    press("导出备份");
    GtkFileChooser* dialog = nullptr;
    ASSERT_TRUE(spin([&] { return (dialog = fileDialog(top)) != nullptr; }));
    EXPECT_EQ(gtk_file_chooser_get_action(dialog), GTK_FILE_CHOOSER_ACTION_SAVE);
    ASSERT_TRUE(choose(top, dialog, file));
    // Compares the beginning of each label only, so text after the given start may vary.
    auto says = [&](const std::string& start) {
        for (const auto& text : labelTexts(GTK_WIDGET(top)))
            if (text.rfind(start, 0) == 0) return true;
        return false;
    };
    // The file and the message are awaited together, as one may appear before the other.
    ASSERT_TRUE(spin([&] { return std::filesystem::exists(file) && says("已导出备份（1 项作业）"); }))
        << "the screen says what was written";
    std::ifstream in(file);
    std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(written.find("备份里的作业"), std::string::npos);

    // The board changes; the backup brings it back and the page loads what it holds.
    ASSERT_TRUE(WebHarness::evaluateIn(
        page(), "window.__brevalon.addBatch([{subject: '语文', text: '之后加的', due: null}]); return true;"));
    ASSERT_TRUE(spin([&] { return storedItems(composed()) == 2; }));
    // Counted before the import, so that the reload it causes is exactly the next ready message.
    std::size_t readyBefore = count("ready");
    press("导入备份");
    ASSERT_TRUE(spin([&] { return (dialog = fileDialog(top)) != nullptr; }));
    EXPECT_EQ(gtk_file_chooser_get_action(dialog), GTK_FILE_CHOOSER_ACTION_OPEN);
    ASSERT_TRUE(choose(top, dialog, file));
    GtkWidget* confirm = nullptr;
    ASSERT_TRUE(spin([&] {
        for (GtkWindow* w : otherWindows(top))
            if (!GTK_IS_FILE_CHOOSER_DIALOG(w) && (confirm = findButton(GTK_WIDGET(w), "导入"))) return true;
        return false;
    })) << "the import asks first";
    click(confirm);
    ASSERT_TRUE(waitFor("ready", readyBefore + 1)) << "the page loads the imported board";
    // The store goes from 2 items back to 1: the import replaces the board and does not add to it.
    ASSERT_TRUE(spin([&] { return storedItems(composed()) == 1; }));
    auto shown =
        WebHarness::evaluateIn(page(), "return Array.from(document.querySelectorAll('.item .t'), e => e.textContent);");
    EXPECT_EQ(shown, Json::array({"备份里的作业"}));
}
