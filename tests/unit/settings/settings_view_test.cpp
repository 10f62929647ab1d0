/*
 * Drives the settings root screen through a fake UI driver and checks what a user would see: the
 * row list, the screen each row pushes and the sheets that two of those screens raise. Each of the
 * settings tests builds its own fixture, so no state carries over between them. Actions go in by
 * visible label, and the checks then read the page on display, the view's sheet flags or the fake
 * HTTP request log. Because the driver and the test share the same stores, a test can also change
 * a store directly and watch the page follow. The last test needs no stores and drives the about
 * screen alone.
 */
#include <gtest/gtest.h>

#include <typeinfo>

#include "fakes/ui_driver.h"
#include "settings/about_view.h"
#include "settings/access_settings_view.h"
#include "settings/ai_key_manage_view.h"
#include "settings/storage_manage_view.h"
#include "settings/subject_manage_view.h"
#include "settings/update_settings_view.h"
#include "settings_world.h"
#include "update/docs_view.h"

using namespace brevalon;
using testing_world::SettingsWorld;

namespace {

// Member order matters here. The base class builds the stores first, view is then made from them,
// and ui takes view; with ui declared before view, the driver would be handed a pointer that is
// not yet initialised.
struct SettingsFixture : SettingsWorld {
    std::shared_ptr<SettingsView> view = makeSettings();
    fakes::UiDriver ui{view};
};

}  // namespace

TEST(SettingsView, ListsTheBrandRowAndThreeSectionsInOrder) {
    SettingsFixture f;
    auto page = f.ui.page();
    EXPECT_EQ(page.titleDisplay, ui::TitleDisplay::large);
    EXPECT_TRUE(page.stackRoot);
    EXPECT_FALSE(page.sheet);
    ASSERT_EQ(page.content.size(), 1u);
    const auto& sections = page.content[0].as<ui::List>()->sections;
    // The brand row sits in a section of its own with an empty header, so the three titled
    // sections make four.
    ASSERT_EQ(sections.size(), 4u);
    for (const auto& section : sections) EXPECT_EQ(section.footer, "");
    EXPECT_EQ(sections[0].header, "");

    // Section headers are listed first by visibleTexts, then the rows in order.
    EXPECT_EQ(f.ui.texts(), (std::vector<std::string>{"设置", "个性化", "智能与更新", "系统", "Brevalon 岫文",
                                                      "原生版 · v1.0.1", "科目管理", "访问与安全", "AI 接口密钥",
                                                      "版本与更新", "v1.0.1", "存储管理", "文档", "关于与安全"}));

    auto brand = f.ui.row("Brevalon 岫文");
    ASSERT_TRUE(brand);
    EXPECT_FALSE(brand->action) << "the brand row takes no taps";
    EXPECT_EQ(brand->titleStyle.font, ui::Font::headline);
    EXPECT_EQ(brand->details[0].style.font, ui::Font::caption);
    EXPECT_EQ(brand->details[0].style.tint, ui::Tint::secondary);
    auto image = std::get<ui::Image>(brand->leading);
    EXPECT_EQ(image.asset, "BrandIcon");
    EXPECT_EQ(image.size, 52);
    EXPECT_EQ(image.cornerRadius, 14);

    // std::get throws if the trailing element is not a Text, so this line also pins what kind of
    // element it is.
    auto version = std::get<ui::Text>(f.ui.row("版本与更新")->trailing);
    EXPECT_EQ(version.style.tint, ui::Tint::secondary);
}

TEST(SettingsView, EachRowPushesItsScreen) {
    struct Case {
        const char* row;
        const char* symbol;
        // Held by reference because std::type_info cannot be copied; the objects typeid yields
        // last until the program ends.
        const std::type_info& screen;
        const char* title;
    };
    const Case cases[] = {
        {"科目管理", "bookmark.fill", typeid(SubjectManageView), "科目管理"},
        {"访问与安全", "lock.shield", typeid(AccessSettingsView), "访问与安全"},
        {"AI 接口密钥", "key.viewfinder", typeid(AIKeyManageView), "AI 接口密钥"},
        {"版本与更新", "arrow.triangle.2.circlepath", typeid(UpdateSettingsView), "版本与更新"},
        {"存储管理", "internaldrive", typeid(StorageManageView), "存储管理"},
        {"文档", "doc.text", typeid(DocsView), "文档"},
        {"关于与安全", "info.circle", typeid(AboutView), "关于与安全"},
    };
    // One fixture serves all the rows, so each pass must return to the root before the next row
    // can be looked up there.
    SettingsFixture f;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        EXPECT_EQ(std::get<ui::Symbol>(f.ui.row(c.row)->leading).name, c.symbol);
        f.ui.open(c.row);
        // typeid reports the concrete screen only for the object itself, so the pointer is
        // dereferenced first; typeid of the pointer would give the same type for each row.
        auto& shown = *f.ui.visibleScreen();
        EXPECT_EQ(typeid(shown), c.screen);
        EXPECT_EQ(f.ui.page().title, c.title);
        EXPECT_EQ(f.ui.page().titleDisplay, ui::TitleDisplay::inlineSmall);
        f.ui.back();
        EXPECT_EQ(f.ui.depth(), 1u);
    }
}

TEST(SettingsView, VersionRowFollowsAnAppliedUpdateWithoutLeaving) {
    SettingsFixture f;
    EXPECT_TRUE(f.ui.shows("v1.0.1"));
    // This answers the check, serves the new board and drains the queue. No navigation happens in
    // between, so the same open page has to show the new version.
    f.applyHotUpdate("2.0.0");
    EXPECT_FALSE(f.ui.shows("v1.0.1"));
    EXPECT_TRUE(f.ui.shows("v2.0.0"));
}

TEST(SettingsView, DocumentsOpenOnTheChannelInForceWhenPushed) {
    SettingsFixture f;
    f.ui.open("文档");
    EXPECT_EQ(f.ui.screen<DocsView>().channel(), "stable");
    EXPECT_EQ(f.ui.screen<DocsView>().baseURL(), "https://updates.test/hot/");
    EXPECT_EQ(f.http.countRequests("https://updates.test/hot/stable/docs.json"), 1u);
    f.ui.back();

    f.hot->setChannel("preview");  // the list was built before the switch
    f.ui.open("文档");
    EXPECT_EQ(f.ui.screen<DocsView>().channel(), "preview");
    // The count is per URL, so the stable request made earlier does not add to this one.
    EXPECT_EQ(f.http.countRequests("https://updates.test/hot/preview/docs.json"), 1u);
}

TEST(SettingsView, AccessScreenStartsFromTheStoredFlagAfterTheSheetSaves) {
    SettingsFixture f;
    f.ui.open("访问与安全");
    EXPECT_FALSE(f.ui.toggleNamed("自定义访问密码")->isOn);
    EXPECT_FALSE(f.ui.shows("修改访问密码"));

    f.ui.toggle("自定义访问密码", true);
    // Turning the switch on raises the flag that presents the sheet; saving the password is what
    // lowers it again.
    EXPECT_TRUE(f.view->showSetPW()->get());
    ASSERT_TRUE(f.ui.sheetShown());
    EXPECT_EQ(f.ui.page().title, "设置密码");
    // Four characters is the shortest password the field's label allows.
    f.ui.type("新密码（至少 4 位）", "abcd");
    f.ui.type("再次输入", "abcd");
    f.ui.press("保存密码");
    EXPECT_FALSE(f.ui.sheetShown());
    EXPECT_FALSE(f.view->showSetPW()->get());

    // Going back and opening again pushes the screen anew, so the switch must take its state from
    // what the sheet stored.
    f.ui.back();
    f.ui.open("访问与安全");
    EXPECT_TRUE(f.ui.toggleNamed("自定义访问密码")->isOn);
    EXPECT_TRUE(f.ui.shows("修改访问密码"));

    // A stored flag changed behind the list's back is what the next push sees.
    f.ui.back();
    f.settings.setValue("accessPWEnabled", SettingValue{false});
    f.ui.open("访问与安全");
    EXPECT_FALSE(f.ui.toggleNamed("自定义访问密码")->isOn);
}

TEST(SettingsView, HistorySheetOpensOverTheUpdateScreenAndClosesBackToIt) {
    SettingsFixture f;
    f.ui.open("版本与更新");
    f.ui.press("更新日志");
    // The flag lives on the root view although the button is on the pushed screen, so the sheet is
    // tracked from one place.
    EXPECT_TRUE(f.view->showHistory()->get());
    ASSERT_TRUE(f.ui.sheetShown());
    EXPECT_EQ(f.ui.page().title, "更新日志");
    EXPECT_TRUE(f.ui.page().stackRoot);
    EXPECT_EQ(f.ui.page().toolbar.at(0).label, "完成");

    f.ui.press("完成");
    EXPECT_FALSE(f.ui.sheetShown());
    EXPECT_FALSE(f.view->showHistory()->get());
    // Depth 2 is the root plus the update screen: closing the sheet has popped nothing.
    EXPECT_EQ(f.ui.depth(), 2u);
    EXPECT_EQ(f.ui.page().title, "版本与更新");

    // Swiping the sheet away lowers the flag too, and it opens again afterwards.
    f.ui.press("更新日志");
    f.ui.dismissSheet();
    EXPECT_FALSE(f.view->showHistory()->get());
    f.ui.press("更新日志");
    EXPECT_TRUE(f.ui.sheetShown());
}

TEST(AboutView, TellsWhatTheThemeBridgeAccepts) {
    fakes::UiDriver ui{std::make_shared<AboutView>()};
    EXPECT_EQ(ui.texts(),
              (std::vector<std::string>{"关于与安全", "安全",
                                        "外部主题无法直接注入；所有主题必须经「绘岚 Skeinfold」签发并通过专用桥导入。",
                                        "主题桥：仅接受绘岚签发", "HMAC 签名 · 防重放 · 防篡改"}));
    auto bridge = *ui.row("主题桥：仅接受绘岚签发");
    EXPECT_EQ(bridge.titleStyle.tint, ui::Tint::teal);
    EXPECT_EQ(std::get<ui::Symbol>(bridge.leading).name, "checkmark.seal.fill");
    EXPECT_EQ(std::get<ui::Symbol>(bridge.leading).tint, ui::Tint::teal);
    // Both rows only inform; neither carries an action, so there is nothing for a tap to run.
    EXPECT_FALSE(bridge.action);
    auto hmac = *ui.row("HMAC 签名 · 防重放 · 防篡改");
    EXPECT_EQ(hmac.titleStyle.tint, ui::Tint::primary);
    EXPECT_EQ(std::get<ui::Symbol>(hmac.leading).name, "shield.lefthalf.filled");
    EXPECT_FALSE(hmac.action);
}
