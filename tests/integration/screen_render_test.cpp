/*
 * Puts declarative screens into real GTK windows and operates them through their widgets, then
 * checks both the screen's state and what is displayed. An action runs at once, but the page is
 * rebuilt later from the main loop; state is therefore checked directly, while changes on display
 * are waited for. A rebuild may replace widgets, so tests usually look them up again by their
 * visible text. Sheets and alerts are separate top-level windows, found as the windows other than
 * the one under test.
 */
#include <gtest/gtest.h>

#include <adwaita.h>

#include <cstdio>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "base/notification_center.h"
#include "fakes/composed_world.h"
#include "fakes/memory_settings.h"
#include "gtk/backends/system_clock.h"
#include "gtk/render/symbol_icons.h"
#include "gtk/windows/screen_widget.h"
#include "platform/http.h"
#include "settings/access_settings_view.h"
#include "settings/set_password_view.h"
#include "settings/settings_view.h"
#include "settings/subject_manage_view.h"
#include "stores/access_password.h"
#include "stores/subject_store.h"
#include "themes/screens/theme_gallery_view.h"
#include "ui/sheet_slot.h"
#include "update/doc_detail_view.h"
#include "update/docs_view.h"
#include "update/update_trust.h"
#include "web_harness.h"
#include "widget_lookup.h"

using namespace brevalon;
using namespace brevalon::testing;
using namespace std::chrono_literals;

namespace {

// Gives whether the predicate came true within ten seconds. Callers must use the result or check
// the outcome themselves, as a time-out alone fails nothing.
bool spinUntil(const std::function<bool()>& predicate) {
    return WebHarness::spinUntil(predicate, 10s);
}

// Lets pending rebuilds and layout run.
void settle() {
    // The predicate is false for twenty calls and true on the twenty-first, so the loop gets about
    // twenty turns. The result is ignored because running into the one-second limit is no failure
    // here.
    int turns = 0;
    WebHarness::spinUntil([&] { return ++turns > 20; }, 1s);
}

// Waits for a push or a pop to finish sliding (the stack is what screenWidget returns).
void waitForSlide(GtkWidget* content) {
    // Just after a push both pages can be in the tree, and a picture taken then would show them in
    // mid-slide.
    EXPECT_TRUE(spinUntil([&] { return !gtk_stack_get_transition_running(GTK_STACK(content)); }));
    settle();
}

// A screen shown in its own window, as the application would show one in a tab.
struct Shown {
    // Returns once the content is mapped and has a width, since tests measure widgets and take
    // pictures right away. EXPECT is used because a constructor cannot contain gtest's ASSERT
    // macros. Tests that inspect the screen keep their own shared pointer to it.
    explicit Shown(std::shared_ptr<ui::Screen> screen, int width = 400, int height = 760) {
        window = GTK_WINDOW(adw_window_new());
        gtk_window_set_default_size(window, width, height);
        content = gtk::screenWidget(std::move(screen));
        adw_window_set_content(ADW_WINDOW(window), content);
        gtk_window_present(window);
        EXPECT_TRUE(spinUntil([&] { return gtk_widget_get_mapped(content) && gtk_widget_get_width(content) > 0; }));
        settle();
    }
    ~Shown() {
        gtk_window_destroy(window);  // its sheets and dialogs go with it
        // Lets the work that destruction left in the main loop finish before the next window or
        // test begins.
        settle();
    }
    GtkWidget* root() const { return GTK_WIDGET(window); }

    GtkWindow* window;
    GtkWidget* content;
};

// Returns before the slide is over, so callers wait for the page below to show.
void pressBack(Shown& shown) {
    click(findButton(shown.root(), "返回"));
}

// An Http whose answers wait until the test gives them, which makes the loading state observable.
// requests keeps the full history for counting, while pending holds just the unanswered
// completions, oldest first.
class HeldHttp : public Http {
public:
    void get(const HttpRequest& request, std::function<void(HttpResponse)> completion) override {
        requests.push_back(request);
        pending.push_back(std::move(completion));
    }
    // Does nothing and never calls its completion, so code that waits for a download would wait
    // for ever.
    void download(const HttpRequest&, const std::filesystem::path&, std::function<void(HttpDownload)>) override {}
    // Answers the oldest open request: a body becomes a 200, no body a 404 with BadStatus. At
    // least one request must be pending.
    void answer(std::optional<std::string> body) {
        // The completion leaves the queue before it runs, because it may start another request and
        // so append to the same queue.
        auto completion = std::move(pending.front());
        pending.pop_front();
        HttpResponse response{std::nullopt, 404, HttpErrorKind::BadStatus};
        if (body) response = {std::move(body), 200, std::nullopt};
        completion(std::move(response));
    }
    std::vector<HttpRequest> requests;
    std::deque<std::function<void(HttpResponse)>> pending;
};

// A screen with one of every kind of node, recording what the user did to it.
class EveryKindScreen : public ui::Screen {
public:
    // Each counter belongs to one control, so a test can tell exactly which action ran and how
    // often.
    int taps = 0, saved = 0, removed = 0, added = 0, submitted = 0, appeared = 0, done = 0;
    bool on = false, alertUp = false;
    std::string choice = "stable", name, secret;
    // Records the actions without a counter in the order they ran, which the alert test relies on.
    std::vector<std::string> log;

    void onAppear() override { ++appeared; }

    // Builds the whole page afresh from the fields. Actions that change what is shown call
    // publish() so that the tree is read again; those that just count or log do not.
    ui::Node body() override {
        // As Pango markup the tags would vanish into bold type and the bare & would be an error.
        // Finding these texts unchanged proves that they are shown literally.
        ui::Section rows{.header = "<b>行</b>", .footer = "脚注 & 说明"};
        rows.rows.push_back(
            ui::Row{.title = "计数",
                    .details = {ui::Text{"已点 " + std::to_string(taps) + " 次", {.font = ui::Font::caption}}},
                    .leading = ui::Symbol{.name = "gearshape.fill", .tint = ui::Tint::teal, .tile = true},
                    .trailing = ui::Badge{"Stable"},
                    .action = [this] { ++taps, publish(); }});
        rows.rows.push_back(ui::Row{.title = "可删",
                                    .leading = ui::Image{.asset = "BrandIcon", .size = 40, .cornerRadius = 10},
                                    .trailing = ui::Checkmark{},
                                    .swipeActions = {ui::Button{.label = "删除",
                                                                .symbol = "trash",
                                                                .role = ui::Role::destructive,
                                                                .action = [this] { ++removed, publish(); }}}});
        rows.rows.push_back(ui::Row{.title = "带按钮",
                                    .trailing = ui::Button{.label = "保存", .action = [this] { ++saved, publish(); }}});
        // The destination is given as a function, so the document view is made when the link is
        // followed and not with every build of this page.
        rows.rows.push_back(ui::NavigationLink{ui::Row{.title = "下一页", .trailing = ui::Text{"详情"}}, [] {
                                                   return std::make_shared<DocDetailView>(DocEntry{
                                                       "d", "推入的文档", "2024-01-01", "正文 <b>不是标记</b>"});
                                               }});
        rows.rows.push_back(ui::Toggle{
            .label = "开关", .symbol = "lock.shield", .isOn = on, .onChange = [this](bool v) { on = v, publish(); }});
        // Options pair a stored value with a label, and the selection is the value. In the native
        // row, "stable" is index 0 and "preview" index 1.
        rows.rows.push_back(ui::Picker{.label = "频道",
                                       .symbol = "arrow.triangle.2.circlepath",
                                       .options = {{"stable", "稳定"}, {"preview", "预览"}},
                                       .selection = choice,
                                       .onSelect = [this](const std::string& v) { choice = v, publish(); }});

        ui::Section fields{.header = "输入"};
        // The button beside the field is enabled by the very text being typed, so the first
        // character already changes the page around the focused field. This is the case the typing
        // test depends on.
        fields.rows.push_back(ui::TextField{
            .placeholder = "名字",
            .text = name,
            .onChange = bindText(name),
            .onSubmit = [this] { ++submitted; },
            .button = ui::Button{.label = "添加", .enabled = !name.empty(), .action = [this] { ++added, publish(); }}});
        fields.rows.push_back(
            ui::TextField{.placeholder = "密钥", .text = secret, .secure = true, .onChange = bindText(secret)});
        // The action merely raises a flag. The next build of the page sees it and adds the alert.
        fields.rows.push_back(
            ui::Button{.label = "全部清除", .symbol = "trash", .role = ui::Role::destructive, .action = [this] {
                           alertUp = true;
                           publish();
                       }});

        ui::Column column{.spacing = 8, .padding = -1, .align = ui::Align::center};
        column.children = {ui::Text{"说明 <i>原样</i>", {.font = ui::Font::title3}, true},
                           ui::Symbol{.name = "doc.text", .tint = ui::Tint::secondary, .size = 32},
                           ui::Divider{},
                           ui::Progress{.label = "加载中"},
                           ui::Progress{.label = "一半", .fraction = 0.5},
                           ui::Button{.label = "重试", .bordered = true, .action = [this] { log.push_back("重试"); }}};

        ui::Grid grid{.minColumnWidth = 140, .spacing = 12, .padding = 16};
        // The lambda keeps the pointer in title, which stays valid after the loop because it
        // points to a string literal. Just "甲" is selected and just "丙" has a badge, so the other
        // cards serve as the counter-check.
        for (const char* title : {"甲", "乙", "丙"})
            grid.cards.push_back(
                ui::Card{.title = title,
                         .subtitle = "卡片",
                         .bands = {{250, 250, 250}, {20, 20, 30}},
                         .dots = {{0, 122, 255}, {255, 149, 0}},
                         .badge = std::string(title) == "丙" ? std::optional<ui::Badge>{{"PREMIUM"}} : std::nullopt,
                         .selected = std::string(title) == "甲",
                         .action = [this, title] { log.push_back(title); }});

        ui::Page page{
            .title = "全部",
            .content = {ui::List{.sections = {std::move(rows), std::move(fields)}}, std::move(column), std::move(grid)},
            .toolbar = {ui::Button{.label = "完成", .action = [this] { ++done; }}}};
        // The alert is part of the page for as long as the flag is up. onDismiss has to lower it,
        // or the next build would ask for the same alert again. No cancel action is listed, so the
        // cancel button seen in the dialog comes from the renderer.
        if (alertUp)
            page.alert =
                ui::Alert{.kind = ui::Alert::Kind::confirmation,
                          .title = "清除全部？",
                          .message = "此操作无法撤销。",
                          .actions = {ui::Button{.label = "清除",
                                                 .role = ui::Role::destructive,
                                                 .action = [this] { log.push_back("清除"); }},
                                      ui::Button{.label = "保留", .action = [this] { log.push_back("保留"); }}},
                          .onDismiss = [this] {
                              log.push_back("dismiss");
                              alertUp = false;
                              publish();
                          }};
        return page;
    }
};

// The switch of the row titled so.
GtkSwitch* switchOf(GtkWidget* root, std::string_view row) {
    GtkWidget* found = findRow(root, row);
    return found ? GTK_SWITCH(findWidget(found, [](GtkWidget* w) { return GTK_IS_SWITCH(w); })) : nullptr;
}

// Takes the first other window, so it suits tests with one sheet or dialog at a time. After a
// time-out the result is null or a window that was not mapped; callers check for null.
GtkWindow* waitForOtherWindow(GtkWindow* main) {
    GtkWindow* found = nullptr;
    spinUntil([&] {
        auto others = otherWindows(main);
        found = others.empty() ? nullptr : others.front();
        return found && gtk_widget_get_mapped(GTK_WIDGET(found));
    });
    return found;
}

// The focus usually sits on a text widget inside the row and not on the row itself, so callers
// compare by ancestry. Null when nothing has the focus.
GtkWidget* editableFocus(GtkWindow* window) {
    return gtk_root_get_focus(GTK_ROOT(window));
}

// Inserts at the cursor as typing does, where setting the text would replace everything. Positions
// count characters, not bytes, and the insertion moves position past the new text. The row's
// change handler has run by the time this returns.
void typeInto(GtkWidget* row, const std::string& text) {
    int position = gtk_editable_get_position(GTK_EDITABLE(row));
    gtk_editable_insert_text(GTK_EDITABLE(row), text.c_str(), -1, &position);
    gtk_editable_set_position(GTK_EDITABLE(row), position);
}

}  // namespace

TEST(ScreenRender, EveryNodeKindBecomesANativeWidget) {
    auto screen = std::make_shared<EveryKindScreen>();
    Shown shown(screen);
    GtkWidget* root = shown.root();

    // Showing the screen counts as one appearance; the rebuilds that follow actions must not add
    // to it.
    EXPECT_EQ(screen->appeared, 1);
    EXPECT_TRUE(findLabel(root, "全部"));
    // Texts are never markup, wherever they are shown.
    EXPECT_TRUE(findLabel(root, "<b>行</b>"));
    EXPECT_TRUE(findLabel(root, "脚注 & 说明"));
    EXPECT_TRUE(findLabel(root, "说明 <i>原样</i>"));
    EXPECT_TRUE(findLabel(root, "已点 0 次"));
    EXPECT_TRUE(findLabel(root, "Stable"));
    EXPECT_TRUE(findLabel(root, "详情"));
    EXPECT_TRUE(findButton(root, "完成"));
    EXPECT_TRUE(findButton(root, "删除")) << "a swipe action stays reachable";

    GtkWidget* picker = findRow(root, "频道");
    ASSERT_TRUE(picker && ADW_IS_COMBO_ROW(picker));
    EXPECT_EQ(adw_combo_row_get_selected(ADW_COMBO_ROW(picker)), 0u);
    EXPECT_TRUE(ADW_IS_PASSWORD_ENTRY_ROW(findRow(root, "密钥")));
    GtkWidget* plain = findRow(root, "名字");
    // A password row is also an entry row by inheritance, so the second half is needed to prove
    // that this field is not secret.
    EXPECT_TRUE(ADW_IS_ENTRY_ROW(plain) && !ADW_IS_PASSWORD_ENTRY_ROW(plain));
    EXPECT_FALSE(gtk_widget_get_sensitive(findButton(root, "添加"))) << "a disabled button is insensitive";
    EXPECT_TRUE(gtk_widget_has_css_class(findRow(root, "全部清除"), "destructive"));
    // A progress without a fraction becomes a spinner, and the one with 0.5 becomes the bar
    // checked next.
    EXPECT_TRUE(findWidget(root, [](GtkWidget* w) { return GTK_IS_SPINNER(w); }));
    GtkWidget* bar = findWidget(root, [](GtkWidget* w) { return GTK_IS_PROGRESS_BAR(w); });
    ASSERT_TRUE(bar);
    EXPECT_DOUBLE_EQ(gtk_progress_bar_get_fraction(GTK_PROGRESS_BAR(bar)), 0.5);
    EXPECT_TRUE(findWidget(root, [](GtkWidget* w) { return GTK_IS_SEPARATOR(w); }));
    // The card lookups below start from the grid, so equal text elsewhere on the page cannot
    // satisfy them.
    GtkWidget* grid = findWidget(root, [](GtkWidget* w) { return GTK_IS_FLOW_BOX(w); });
    ASSERT_TRUE(grid);
    EXPECT_TRUE(findLabel(grid, "PREMIUM"));
    EXPECT_TRUE(gtk_widget_has_css_class(findButton(grid, "甲"), "brevalon-selected"));
    EXPECT_FALSE(gtk_widget_has_css_class(findButton(grid, "乙"), "brevalon-selected"));

    GtkWidget* brand = findWidget(findRow(root, "可删"), [](GtkWidget* w) { return GTK_IS_IMAGE(w); });
    ASSERT_TRUE(brand);
    // An image set from picture data is stored as a paintable, while one given by icon name would
    // report a different storage type.
    EXPECT_EQ(gtk_image_get_storage_type(GTK_IMAGE(brand)), GTK_IMAGE_PAINTABLE) << "the brand icon is found";
}

TEST(ScreenRender, EverySymbolOfTheTableIsAnIconOfTheTheme) {
    // Asks the theme of the running display, the one widgets draw from. Each missing icon is
    // reported by symbol and name, as a failed EXPECT does not end the loop.
    GtkIconTheme* icons = gtk_icon_theme_get_for_display(gdk_display_get_default());
    for (const auto& [symbol, icon] : gtk::symbolIconTable())
        EXPECT_TRUE(gtk_icon_theme_has_icon(icons, std::string(icon).c_str())) << symbol << " → " << icon;
}

TEST(ScreenRender, ControlsRunTheScreensActionsAndTheTreeIsReadAgain) {
    auto screen = std::make_shared<EveryKindScreen>();
    Shown shown(screen);
    GtkWidget* root = shown.root();

    activate(findRow(root, "计数"));
    EXPECT_EQ(screen->taps, 1);
    // The counter has risen already, but the label shows it after the rebuild, so this part has to
    // wait.
    EXPECT_TRUE(spinUntil([&] { return findLabel(root, "已点 1 次"); }));

    click(findButton(root, "保存"));
    click(findButton(root, "删除"));
    click(findButton(root, "完成"));
    // A card logs its title, whereas the three buttons before it count in fields of their own;
    // that is why the log holds this single entry.
    click(findButton(root, "乙"));
    EXPECT_EQ(screen->saved, 1);
    EXPECT_EQ(screen->removed, 1);
    EXPECT_EQ(screen->done, 1);
    EXPECT_EQ(screen->log, std::vector<std::string>{"乙"});

    GtkWidget* toggle = findWidget(root, [](GtkWidget* w) { return GTK_IS_SWITCH(w); });
    ASSERT_TRUE(toggle);
    gtk_switch_set_active(GTK_SWITCH(toggle), TRUE);
    EXPECT_TRUE(screen->on);
    settle();
    // Searched for again, because the rebuild may have replaced the switch that was just set.
    toggle = findWidget(root, [](GtkWidget* w) { return GTK_IS_SWITCH(w); });
    EXPECT_TRUE(gtk_switch_get_active(GTK_SWITCH(toggle))) << "the rebuilt switch shows the state";

    adw_combo_row_set_selected(ADW_COMBO_ROW(findRow(root, "频道")), 1);
    EXPECT_EQ(screen->choice, "preview");
    settle();
    EXPECT_EQ(adw_combo_row_get_selected(ADW_COMBO_ROW(findRow(root, "频道"))), 1u);

    // A link pushes its destination with a back button; going back shows the screen
    // below again and tells it so.
    activate(findRow(root, "下一页"));
    ASSERT_TRUE(spinUntil([&] { return findLabel(root, "正文 <b>不是标记</b>"); }));
    EXPECT_TRUE(findLabel(root, "推入的文档"));
    pressBack(shown);
    // Both conditions are needed: during the slide the two pages can be present together, and
    // finding the row alone would not prove that the document has gone.
    EXPECT_TRUE(spinUntil([&] { return findRow(root, "计数") && !findLabel(root, "正文 <b>不是标记</b>"); }));
    // The second appearance comes from going back. The rebuilds in between have not counted.
    EXPECT_EQ(screen->appeared, 2);
}

TEST(ScreenRender, TypingUpdatesTheBoundStateWithoutLosingFocusOrCursor) {
    auto screen = std::make_shared<EveryKindScreen>();
    Shown shown(screen);
    GtkWidget* row = findRow(shown.root(), "名字");
    ASSERT_TRUE(row);
    ASSERT_TRUE(gtk_widget_grab_focus(row));

    std::string typed;
    // Each piece is one character of three bytes in UTF-8. After all four the cursor must be at 4,
    // which would not hold if bytes were counted.
    for (const char* piece : {"小", "明", "同", "学"}) {
        typeInto(row, piece);
        typed += piece;
        EXPECT_EQ(screen->name, typed);
        settle();  // the screen published; its page is rebuilt
    }
    // Comparing pointers is the point here: a new widget with the same text would have lost focus,
    // cursor and any input method state.
    EXPECT_EQ(findRow(shown.root(), "名字"), row) << "the field is the same widget";
    GtkWidget* focus = editableFocus(shown.window);
    ASSERT_TRUE(focus);
    EXPECT_TRUE(focus == row || gtk_widget_is_ancestor(focus, row)) << "the field keeps the focus";
    EXPECT_EQ(gtk_editable_get_position(GTK_EDITABLE(row)), 4);
    EXPECT_TRUE(gtk_widget_get_sensitive(findButton(shown.root(), "添加"))) << "the button beside it follows the state";

    // Moving the cursor back and typing inserts there, and the cursor stays after it.
    gtk_editable_set_position(GTK_EDITABLE(row), 2);
    // From "小明|同学" with the cursor at 2, the insertion gives "小明、|同学" and leaves the cursor at 3.
    // A rebuild that wrote the text back could move it to the start or the end.
    typeInto(row, "、");
    settle();
    EXPECT_EQ(screen->name, "小明、同学");
    EXPECT_EQ(gtk_editable_get_position(GTK_EDITABLE(row)), 3);

    // The signal an entry row gives when Enter is pressed, emitted directly so that no key event
    // is needed.
    g_signal_emit_by_name(row, "entry-activated");
    EXPECT_EQ(screen->submitted, 1);
    click(findButton(shown.root(), "添加"));
    EXPECT_EQ(screen->added, 1);

    GtkWidget* secret = findRow(shown.root(), "密钥");
    // This replaces the whole text in one step, unlike typeInto, and must reach the bound state
    // too.
    gtk_editable_set_text(GTK_EDITABLE(secret), "hunter2");
    EXPECT_EQ(screen->secret, "hunter2");
}

TEST(ScreenRender, AnAlertShowsItsActionsInOrderAndRunsTheChosenOne) {
    auto screen = std::make_shared<EveryKindScreen>();
    Shown shown(screen);
    activate(findRow(shown.root(), "全部清除"));
    GtkWindow* dialog = waitForOtherWindow(shown.window);
    ASSERT_TRUE(dialog && ADW_IS_MESSAGE_DIALOG(dialog));
    EXPECT_EQ(gtk_window_get_transient_for(dialog), shown.window);
    EXPECT_TRUE(gtk_window_get_modal(dialog));
    EXPECT_TRUE(findLabel(GTK_WIDGET(dialog), "清除全部？"));
    EXPECT_TRUE(findLabel(GTK_WIDGET(dialog), "此操作无法撤销。"));

    // Collects the labelled buttons in tree order. The screen's two actions come first, followed
    // by the cancel button it did not ask for.
    std::vector<std::string> buttons;
    for (GtkWidget* w : descendants(GTK_WIDGET(dialog)))
        if (GTK_IS_BUTTON(w) && gtk_widget_get_mapped(w) && gtk_button_get_label(GTK_BUTTON(w)))
            buttons.emplace_back(gtk_button_get_label(GTK_BUTTON(w)));
    EXPECT_EQ(buttons, (std::vector<std::string>{"清除", "保留", "取消"}));
    auto* message = ADW_MESSAGE_DIALOG(dialog);
    // Responses are named by the action's index, so "0" is the first action, "清除", whose
    // destructive role must show in its appearance.
    EXPECT_EQ(adw_message_dialog_get_response_appearance(message, "0"), ADW_RESPONSE_DESTRUCTIVE);
    EXPECT_STREQ(adw_message_dialog_get_close_response(message), "cancel");

    adw_message_dialog_response(message, "0");
    // The chosen action runs before onDismiss, and both have run when the response call returns.
    EXPECT_EQ(screen->log, (std::vector<std::string>{"清除", "dismiss"}));
    EXPECT_TRUE(spinUntil([&] { return otherWindows(shown.window).empty(); }));
    settle();
    // Checked again after settling, because onDismiss published and the rebuild could have brought
    // the dialog back.
    EXPECT_TRUE(otherWindows(shown.window).empty()) << "the answered alert is not shown again";

    // Escape gives the platform's cancel: only onDismiss runs.
    activate(findRow(shown.root(), "全部清除"));
    dialog = waitForOtherWindow(shown.window);
    ASSERT_TRUE(dialog);
    // Closing makes the dialog give its close response, "cancel", just as Escape does. The log
    // therefore gains one "dismiss" and no action.
    gtk_window_close(dialog);
    EXPECT_EQ(screen->log, (std::vector<std::string>{"清除", "dismiss", "dismiss"}));
}

TEST(ScreenRender, ThePasswordSheetOpensModallyAndClosingItLowersItsFlag) {
    // Declared before the presenter and the window because it holds the settings and the
    // composition they come from, so it is destroyed after them.
    fakes::ComposedWorld world;
    auto& settings = world.settings;
    auto presenter = world.composition.makeSettings();
    Shown shown(presenter);
    GtkWidget* root = shown.root();

    activate(findRow(root, "访问与安全"));
    ASSERT_TRUE(spinUntil([&] { return findRow(root, "自定义访问密码"); }));
    gtk_switch_set_active(switchOf(root, "自定义访问密码"), TRUE);
    // The flag rises at once; the window that displays the sheet follows from the main loop.
    EXPECT_TRUE(presenter->showSetPW()->get());

    // The sheet comes from the page below the visible one, over the same window.
    GtkWindow* sheet = waitForOtherWindow(shown.window);
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(gtk_window_get_modal(sheet));
    EXPECT_EQ(gtk_window_get_transient_for(sheet), shown.window);
    EXPECT_TRUE(findLabel(GTK_WIDGET(sheet), "设置密码"));
    EXPECT_TRUE(findButton(GTK_WIDGET(sheet), "取消"));
    // The user turned the switch on, but it shows what is stored. With no password saved yet, the
    // rebuild has to turn it off again.
    EXPECT_TRUE(spinUntil([&] { return !gtk_switch_get_active(switchOf(root, "自定义访问密码")); }))
        << "nothing is stored before the sheet saves";

    // Too short: the sheet stays and says why.
    GtkWidget* first = findRow(GTK_WIDGET(sheet), "新密码（至少 4 位）");
    GtkWidget* second = findRow(GTK_WIDGET(sheet), "再次输入");
    ASSERT_TRUE(first && second);
    gtk_editable_set_text(GTK_EDITABLE(first), "12");
    activate(findRow(GTK_WIDGET(sheet), "保存密码"));
    ASSERT_TRUE(spinUntil([&] { return findLabel(GTK_WIDGET(sheet), "密码至少 4 位"); }));

    // Both fields are still used after the error message rebuilt the sheet, so they must have
    // remained the same widgets.
    gtk_editable_set_text(GTK_EDITABLE(first), "1234");
    gtk_editable_set_text(GTK_EDITABLE(second), "1234");
    activate(findRow(GTK_WIDGET(sheet), "保存密码"));
    // Saving lowers the flag and stores the password before the click returns. The sheet's
    // disappearance and the renamed row follow from the loop.
    EXPECT_FALSE(presenter->showSetPW()->get());
    EXPECT_TRUE(AccessPassword::isEnabled(settings));
    EXPECT_TRUE(spinUntil([&] { return otherWindows(shown.window).empty(); })) << "the sheet closes";
    EXPECT_TRUE(spinUntil([&] { return findRow(root, "修改访问密码"); }));

    // Closed by the user: the flag falls, nothing is stored, and the sheet can come again
    // with empty fields.
    activate(findRow(root, "修改访问密码"));
    sheet = waitForOtherWindow(shown.window);
    ASSERT_TRUE(sheet);
    gtk_editable_set_text(GTK_EDITABLE(findRow(GTK_WIDGET(sheet), "新密码（至少 4 位）")), "abcd");
    gtk_window_close(sheet);
    // Closing the window has to write back to the flag. If it stayed up, the page would still ask
    // for the sheet, and raising it again would change nothing.
    EXPECT_FALSE(presenter->showSetPW()->get());
    EXPECT_TRUE(spinUntil([&] { return otherWindows(shown.window).empty(); }));
    activate(findRow(root, "修改访问密码"));
    sheet = waitForOtherWindow(shown.window);
    ASSERT_TRUE(sheet);
    EXPECT_STREQ(gtk_editable_get_text(GTK_EDITABLE(findRow(GTK_WIDGET(sheet), "新密码（至少 4 位）"))), "");
}

// As Settings does when the access lock takes its place.
TEST(ScreenRender, ASheetLeavesWithItsPageAndComesBackWhileItsFlagHolds) {
    fakes::ComposedWorld world;
    auto presenter = world.composition.makeSettings();
    Shown shown(presenter);
    // Raised directly, without the switch, since the sheet depends on the flag alone.
    presenter->showSetPW()->set(true);
    GtkWindow* sheet = waitForOtherWindow(shown.window);
    ASSERT_TRUE(sheet);
    // Typed but not saved; it serves as the mark that tells the same sheet from a fresh one.
    gtk_editable_set_text(GTK_EDITABLE(findRow(GTK_WIDGET(sheet), "新密码（至少 4 位）")), "abcd");

    gtk_widget_set_visible(shown.content, FALSE);
    EXPECT_TRUE(spinUntil([&] { return otherWindows(shown.window).empty(); }))
        << "the sheet does not stand over what took its page's place";
    EXPECT_TRUE(presenter->showSetPW()->get()) << "leaving is not the user's dismissal";
    gtk_widget_set_visible(shown.content, TRUE);
    sheet = waitForOtherWindow(shown.window);
    ASSERT_TRUE(sheet);
    // The text has survived, unlike after a dismissal by the user, which leads to empty fields the
    // next time.
    EXPECT_STREQ(gtk_editable_get_text(GTK_EDITABLE(findRow(GTK_WIDGET(sheet), "新密码（至少 4 位）"))), "abcd");

    // Closed by its flag while away: nothing comes back.
    gtk_widget_set_visible(shown.content, FALSE);
    ASSERT_TRUE(spinUntil([&] { return otherWindows(shown.window).empty(); }));
    presenter->showSetPW()->set(false);
    gtk_widget_set_visible(shown.content, TRUE);
    settle();
    // Makes sure that the page is really back; otherwise the missing sheet could just mean that
    // the page is still hidden.
    EXPECT_TRUE(gtk_widget_get_mapped(shown.content));
    EXPECT_TRUE(otherWindows(shown.window).empty());
}

TEST(ScreenRender, TheThemeGalleryPushesItsGridAndFollowsTheChoice) {
    fakes::MemorySettings settings;
    NotificationCenter center;
    std::vector<std::string> posted;
    auto observer = center.addObserver("applyThemeByName", [&](const NotificationObject&) { posted.push_back("x"); });
    auto gallery = std::make_shared<ThemeGalleryView>(settings, center);
    Shown shown(gallery, 1280, 800);
    GtkWidget* root = shown.root();

    EXPECT_TRUE(findLabel(root, "主题"));
    EXPECT_TRUE(findLabel(root, "12 套 · 明暗双形态"));
    // The theme in use before any choice. The last check of this test expects "星夜" on this page
    // instead.
    EXPECT_TRUE(findLabel(root, "石墨"));
    activate(findRow(root, "内置主题"));
    ASSERT_TRUE(spinUntil([&] { return findButton(root, "星夜"); }));

    // As many columns as fit: at this width, more than two cards share the first row.
    std::vector<GtkWidget*> cards;
    // Card buttons are picked by their style class, and just the mapped ones, so buttons of the
    // gallery page below are not counted.
    for (GtkWidget* w : descendants(root))
        if (GTK_IS_BUTTON(w) && gtk_widget_has_css_class(w, "brevalon-card") && gtk_widget_get_mapped(w))
            cards.push_back(w);
    ASSERT_EQ(cards.size(), 12u);
    graphene_point_t first{}, third{};
    // The zero point is the card's own top left corner, converted into the window's coordinates.
    // Equal heights for the first and third card mean that the row holds at least three.
    ASSERT_TRUE(gtk_widget_compute_point(cards[0], root, &first, &first));
    ASSERT_TRUE(gtk_widget_compute_point(cards[2], root, &third, &third));
    EXPECT_EQ(first.y, third.y);
    waitForSlide(shown.content);
    // The picture is taken again until its variance passes 50. A window of one flat colour has a
    // variance near zero, so this shows that something was drawn.
    EXPECT_TRUE(spinUntil([&] {
        std::filesystem::path file = artefactDirectory() / "theme-grid-1280x800.png";
        return savePng(shown.content, file) > 50;
    }));

    click(findButton(root, "星夜"));
    EXPECT_EQ(gallery->activeTheme()->get(), "星夜");
    // One click must announce the theme exactly once, although the page is also rebuilt because of
    // it.
    EXPECT_EQ(posted.size(), 1u);
    EXPECT_TRUE(spinUntil([&] { return gtk_widget_has_css_class(findButton(root, "星夜"), "brevalon-selected"); }));
    EXPECT_FALSE(gtk_widget_has_css_class(findButton(root, "石墨"), "brevalon-selected"));
    pressBack(shown);
    EXPECT_TRUE(spinUntil([&] { return findLabel(root, "星夜") && findRow(root, "内置主题"); }));
}

TEST(ScreenRender, DocumentsLoadOnEveryAppearanceAndOfferARetry) {
    // The view is given the http and trust objects, and trust the settings and clock, so all four
    // are declared first and outlive it.
    HeldHttp http;
    fakes::MemorySettings settings;
    gtk::SystemClock clock;
    UpdateTrust trust(settings, clock, {});
    auto docs = DocsView::create(http, "https://127.0.0.1/hot", "stable", trust);
    Shown shown(docs);
    GtkWidget* root = shown.root();
    // The request belongs to the appearance, not to the creation of the view. It stays unanswered
    // for now, which keeps the loading text on display.
    EXPECT_EQ(http.requests.size(), 1u);
    EXPECT_TRUE(findLabel(root, "加载文档…"));

    http.answer(R"({"docs":[{"id":"a","title":"使用说明","updated":"2024-05-01","body":"第一行 <b>x</b>"}]})");
    ASSERT_TRUE(spinUntil([&] { return findRow(root, "使用说明"); }));
    EXPECT_TRUE(findLabel(root, "更新于 2024-05-01"));
    activate(findRow(root, "使用说明"));
    ASSERT_TRUE(spinUntil([&] { return findLabel(root, "第一行 <b>x</b>"); }));
    pressBack(shown);
    // No wait is needed: going back tells the screen that it appears again before the click
    // returns, and that starts the request.
    EXPECT_EQ(http.requests.size(), 2u) << "coming back loads again";

    // Answers the second request with a 404. The list loaded earlier must give way to the empty
    // state with its retry button.
    http.answer(std::nullopt);
    ASSERT_TRUE(spinUntil([&] { return findLabel(root, "暂无文档"); }));
    click(findButton(root, "重试"));
    EXPECT_EQ(http.requests.size(), 3u);
    // The third request is left open, so the loading text has to replace the failure message and
    // stays.
    EXPECT_TRUE(spinUntil([&] { return findLabel(root, "加载文档…"); }));
}

TEST(ScreenRender, ScreenshotsOnAPhoneAndADesktopAreDrawn) {
    struct Size {
        int width, height;
    };
    for (Size size : {Size{360, 720}, Size{1280, 800}}) {
        std::string suffix = std::to_string(size.width) + "x" + std::to_string(size.height) + ".png";
        auto screen = std::make_shared<EveryKindScreen>();
        Shown shown(screen, size.width, size.height);
        // A child's minimum width would stretch the window beyond the size asked for, so this
        // catches content that does not fit on a narrow screen.
        EXPECT_LE(gtk_widget_get_width(shown.content), size.width) << "nothing forces the window wider";
        // Starts at -1, a value no real variance has. If the wait fails, the message shows the
        // result of the last attempt.
        double variance = -1;
        EXPECT_TRUE(spinUntil([&] {
            variance = savePng(shown.content, artefactDirectory() / ("every-kind-" + suffix));
            return variance > 50;
        })) << "variance "
            << variance;

        fakes::ComposedWorld world;
        // Stored before the settings screen is made, so the access page offers "修改访问密码", the row
        // awaited below.
        AccessPassword::set(world.settings, "1234");
        auto presenter = world.composition.makeSettings();
        Shown settingsShown(presenter, size.width, size.height);
        activate(findRow(settingsShown.root(), "访问与安全"));
        ASSERT_TRUE(spinUntil([&] { return findRow(settingsShown.root(), "修改访问密码"); }));
        // The row is found as soon as the page is pushed. The picture has to wait for the slide,
        // or it would show parts of two pages.
        waitForSlide(settingsShown.content);
        EXPECT_GT(savePng(settingsShown.content, artefactDirectory() / ("access-settings-" + suffix)), 50);
    }
}

TEST(ScreenRender, TheButtonsAtTheEndOfRowsAreTouchTargetsOnAPhone) {
    fakes::MemorySettings settings;
    SubjectStore subjects(settings);
    Shown shown(std::make_shared<SubjectManageView>(subjects), 360, 720);
    std::vector<GtkWidget*> actions;
    // The style class can be on the button itself or on its parent, when the button sits inside
    // another widget that carries the class.
    for (GtkWidget* w : descendants(shown.root()))
        if (GTK_IS_BUTTON(w) && gtk_widget_get_mapped(w) &&
            (gtk_widget_has_css_class(w, "brevalon-row-action") ||
             gtk_widget_has_css_class(gtk_widget_get_parent(w), "brevalon-row-action")))
            actions.push_back(w);
    // At least one button for each subject; rows may have others, and those must meet the size as
    // well.
    EXPECT_GE(actions.size(), subjects.subjects().size()) << "each subject's delete button";
    for (GtkWidget* button : actions) {
        // The tooltip names the button in a failure message, since icon buttons have no label to
        // tell them apart.
        const char* name = gtk_widget_get_tooltip_text(button);
        SCOPED_TRACE(name ? name : "?");
        EXPECT_GE(gtk_widget_get_width(button), 44);
        EXPECT_GE(gtk_widget_get_height(button), 44);
    }
}

namespace {

// A list of the day's half hours with one far down chosen, as the reminder time is.
class HalfHourScreen : public ui::Screen {
public:
    ui::Node body() override {
        ui::Picker picker{.label = "提醒时间", .selection = "19:00"};
        for (int minute = 0; minute < 24 * 60; minute += 30) {
            char text[8];
            std::snprintf(text, sizeof text, "%02d:%02d", minute / 60, minute % 60);
            // Value and label are the same text, so the selection can be written as it is
            // displayed.
            picker.options.push_back({text, text});
        }
        return ui::Page{.title = "提醒", .content = {ui::List{.sections = {ui::Section{.rows = {picker}}}}}};
    }
};

}  // namespace

TEST(ScreenRender, AListOfChoicesOpensAtTheChosenOne) {
    Shown shown(std::make_shared<HalfHourScreen>(), 360, 720);
    GtkWidget* row = findRow(shown.root(), "提醒时间");
    ASSERT_TRUE(row);
    activate(row);
    GtkWidget* scrolled = nullptr;
    // The list scrolls after it has opened, so a mapped popover is not enough. The wait ends when
    // the scroll position has left zero.
    ASSERT_TRUE(spinUntil([&] {
        GtkWidget* popover =
            findWidget(row, [](GtkWidget* w) { return GTK_IS_POPOVER(w) && gtk_widget_get_mapped(w); });
        scrolled = popover ? findWidget(popover, [](GtkWidget* w) { return GTK_IS_SCROLLED_WINDOW(w); }) : nullptr;
        return scrolled &&
               gtk_adjustment_get_value(gtk_scrolled_window_get_vadjustment(GTK_SCROLLED_WINDOW(scrolled))) > 0;
    })) << "the list opened at its top";
    GtkAdjustment* adjustment = gtk_scrolled_window_get_vadjustment(GTK_SCROLLED_WINDOW(scrolled));
    // The entries are of equal height, so the full scroll height divided by 48 is the height of
    // one. With 40 pixels each, upper is 1920 and "19:00" reaches from 1520 to 1560.
    double entry = gtk_adjustment_get_upper(adjustment) / 48;
    double top = gtk_adjustment_get_value(adjustment), bottom = top + gtk_adjustment_get_page_size(adjustment);
    // The entry's upper edge is at 38 heights and its lower edge at 39. Both must lie within the
    // visible part, so an entry cut off at either end fails.
    EXPECT_LE(top, 38 * entry) << "19:00 is in view";
    EXPECT_GE(bottom, 39 * entry);
}
