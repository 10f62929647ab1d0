#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "base/notification_center.h"
#include "fakes/memory_settings.h"
#include "fakes/ui_driver.h"
#include "themes/base_theme.h"
#include "themes/base_theme_card.h"
#include "themes/builtin_theme_folder_view.h"
#include "themes/theme_gallery_view.h"

using namespace brevalon;

namespace {

class FakeLibrary : public Observable {
public:
    void setCount(std::size_t n) {
        count = n;
        publish();
    }
    std::size_t count = 0;
};

class EmptyScreen : public ui::Screen {
public:
    ui::Node body() override { return ui::Page{.title = "绘岚补充包"}; }
};

struct GalleryFixture {
    fakes::MemorySettings settings;
    NotificationCenter center;
    std::vector<std::string> scripts;
    Subscription observed = center.addObserver(notifications::applyThemeByName, [this](const NotificationObject& o) {
        scripts.push_back(std::get<std::string>(o));
    });
    FakeLibrary library;

    std::shared_ptr<ThemeGalleryView> makeGallery(bool withImported = true) {
        std::optional<ThemeGalleryView::ImportedFolder> imported;
        if (withImported)
            imported = ThemeGalleryView::ImportedFolder{&library, [this] { return library.count; },
                                                        [] { return std::make_shared<EmptyScreen>(); }};
        return std::make_shared<ThemeGalleryView>(settings, center, imported);
    }
};

std::vector<std::string> selectedCards(fakes::UiDriver& ui) {
    std::vector<std::string> names;
    for (const auto& card : ui.cards())
        if (card.selected) names.push_back(card.title);
    return names;
}

}  // namespace

TEST(BaseTheme, TableHoldsTheTwelveThemesInOrder) {
    struct Row {
        const char *name, *desc, *lightBG, *lightAccent, *darkBG, *darkAccent;
        bool premium;
    };
    const Row expected[] = {
        {"宣纸", "宣纸与墨蓝", "F5F2EA", "3B5A8C", "1B1916", "8FA9D4", false},
        {"海雾", "海雾青", "EDF4F3", "1E7A78", "10201F", "5FC9C2", false},
        {"暮山", "暮山紫", "F2EFF6", "6B5591", "1B1724", "B29BD6", false},
        {"晨橙", "晨光橘", "FBF3EC", "C4622E", "241A15", "E69A6A", false},
        {"竹影", "竹影绿", "EFF3EC", "4C7A52", "152019", "83B98A", false},
        {"石墨", "石墨灰", "F2F3F5", "3A6FE0", "13151A", "7FA8F5", false},
        {"靛蓝", "靛蓝", "EDF1FA", "3358A8", "121A2B", "8FB0F0", false},
        {"藕粉", "藕粉", "FAF1F0", "B5626A", "241819", "E49AA1", false},
        {"极光", "极光幻彩", "EEF0FE", "6D3BD6", "0C0E24", "B695FF", true},
        {"流金", "鎏金曜黑", "FFF9E8", "B8860B", "17130A", "E8C25A", true},
        {"霓虹", "霓虹夜色", "F0ECFA", "8E24AA", "0E0718", "CE6BE8", true},
        {"星夜", "深邃星夜", "E8EEFB", "1E5CC4", "080F20", "6BA3F5", true},
    };
    const auto& all = BaseTheme::all();
    ASSERT_EQ(all.size(), 12u);
    std::set<std::string> ids;
    std::regex uuid("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}");
    for (std::size_t i = 0; i < 12; ++i) {
        const auto& t = all[i];
        const auto& e = expected[i];
        EXPECT_EQ(t, (BaseTheme{t.id, e.name, e.desc, e.lightBG, e.lightAccent, e.darkBG, e.darkAccent, e.premium}));
        EXPECT_TRUE(std::regex_match(t.id, uuid)) << t.id;
        ids.insert(t.id);
    }
    EXPECT_EQ(ids.size(), 12u);
    EXPECT_EQ(&BaseTheme::all(), &all) << "built once";
    EXPECT_NE(all[0], all[1]);
}

TEST(BaseTheme, ApplyScriptIsBuiltExactly) {
    EXPECT_EQ(applyThemeByNameScript("星夜"), "window.__qzApplyTheme && window.__qzApplyTheme('星夜');");
}

TEST(ThemeGalleryView, FreshInstallShowsGraphiteAndNoPacks) {
    GalleryFixture f;
    fakes::UiDriver ui(f.makeGallery());
    auto page = ui.page();
    EXPECT_EQ(page.title, "主题");
    EXPECT_EQ(page.titleDisplay, ui::TitleDisplay::large);
    EXPECT_TRUE(page.stackRoot);
    EXPECT_EQ(ui.texts(), (std::vector<std::string>{"主题", "基础", "补充包", "内置主题", "12 套 · 明暗双形态", "石墨",
                                                    "绘岚补充包", "0 个主题"}));

    auto builtin = ui.row("内置主题");
    EXPECT_EQ(builtin->titleStyle.font, ui::Font::headline);
    auto tile = std::get<ui::Symbol>(builtin->leading);
    EXPECT_EQ(tile.name, "square.grid.2x2.fill");
    EXPECT_EQ(tile.tint, ui::Tint::teal);
    EXPECT_TRUE(tile.tile);
    auto active = std::get<ui::Text>(builtin->trailing);
    EXPECT_EQ(active.style.tint, ui::Tint::teal);
    EXPECT_EQ(active.style.font, ui::Font::caption);

    auto imported = ui.row("绘岚补充包");
    EXPECT_EQ(std::get<ui::Symbol>(imported->leading).name, "folder.fill");
    EXPECT_EQ(std::get<ui::Symbol>(imported->leading).tint, ui::Tint::purple);
    EXPECT_EQ(f.settings.writes, 0) << "showing the gallery stores nothing";

    ui.open("绘岚补充包");
    EXPECT_EQ(ui.page().title, "绘岚补充包");
}

TEST(ThemeGalleryView, PackCountFollowsTheLibrary) {
    GalleryFixture f;
    fakes::UiDriver ui(f.makeGallery());
    f.library.setCount(3);
    EXPECT_TRUE(ui.shows("3 个主题"));
    EXPECT_FALSE(ui.shows("0 个主题"));
}

TEST(ThemeGalleryView, WithoutALibraryTheImportedRowIsLeftOut) {
    GalleryFixture f;
    fakes::UiDriver ui(f.makeGallery(false));
    EXPECT_FALSE(ui.shows("补充包"));
    EXPECT_TRUE(ui.shows("内置主题"));
}

TEST(BuiltinThemeFolderView, ShowsEveryThemeWithTheStoredOneSelected) {
    GalleryFixture f;
    f.settings.values["qz.activeTheme"] = std::string("竹影");
    fakes::UiDriver ui(f.makeGallery());
    EXPECT_TRUE(ui.shows("竹影"));
    ui.open("内置主题");

    EXPECT_EQ(ui.page().title, "内置主题");
    EXPECT_EQ(ui.page().titleDisplay, ui::TitleDisplay::inlineSmall);
    auto grid = ui.find<ui::Grid>([](const ui::Grid&) { return true; });
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->minColumnWidth, 140);
    EXPECT_EQ(grid->spacing, 12);
    auto cards = ui.cards();
    ASSERT_EQ(cards.size(), 12u);
    for (std::size_t i = 0; i < cards.size(); ++i) {
        EXPECT_EQ(cards[i].title, BaseTheme::all()[i].name);
        EXPECT_EQ(cards[i].subtitle, BaseTheme::all()[i].desc);
        EXPECT_EQ(cards[i].badge.has_value(), i >= 8) << cards[i].title;
        if (cards[i].badge) {
            EXPECT_EQ(cards[i].badge->text, "PREMIUM");
        }
    }
    EXPECT_EQ(selectedCards(ui), std::vector<std::string>{"竹影"});
}

TEST(BuiltinThemeFolderView, TappingACardChoosesItAndTellsThePage) {
    GalleryFixture f;
    auto gallery = f.makeGallery();
    fakes::UiDriver ui(gallery);
    ui.open("内置主题");
    EXPECT_EQ(selectedCards(ui), std::vector<std::string>{"石墨"});

    ui.press("星夜");  // a premium theme is chosen like any other
    EXPECT_EQ(f.settings.text("qz.activeTheme"), "星夜");
    EXPECT_EQ(f.scripts, std::vector<std::string>{"window.__qzApplyTheme && window.__qzApplyTheme('星夜');"});
    EXPECT_EQ(selectedCards(ui), std::vector<std::string>{"星夜"});

    ui.press("星夜");  // each tap tells the page again
    EXPECT_EQ(f.scripts.size(), 2u);

    ui.back();
    EXPECT_TRUE(ui.shows("星夜"));
    EXPECT_FALSE(ui.shows("石墨"));

    // A new gallery (next run) starts from the stored choice.
    fakes::UiDriver next(f.makeGallery());
    EXPECT_TRUE(next.shows("星夜"));
}

TEST(BaseThemeCard, ColoursComeFromHexWithFallbacks) {
    auto graphite = BaseThemeCard{BaseTheme::all()[5], true, [] {}}.body();
    EXPECT_EQ(graphite.bands, (std::vector<ui::Rgb>{{0xF2, 0xF3, 0xF5}, {0x13, 0x15, 0x1A}}));
    EXPECT_EQ(graphite.dots, (std::vector<ui::Rgb>{{0x3A, 0x6F, 0xE0}, {0x7F, 0xA8, 0xF5}}));
    EXPECT_TRUE(graphite.selected);
    EXPECT_FALSE(graphite.badge);

    BaseTheme broken{"id", "坏", "坏色", "nothex", "12345", "#GG0000", "", false};
    auto card = BaseThemeCard{broken, false, [] {}}.body();
    EXPECT_EQ(card.bands, (std::vector<ui::Rgb>{BaseThemeCard::fallbackLightBG, BaseThemeCard::fallbackDarkBG}));
    EXPECT_EQ(card.dots, (std::vector<ui::Rgb>{BaseThemeCard::fallbackAccent, BaseThemeCard::fallbackAccent}));
}

TEST(BaseThemeCard, HexRuleOfTheNativeChrome) {
    struct Case {
        const char* text;
        std::optional<ui::Rgb> rgb;
    };
    for (const auto& c : {Case{"3A6FE0", ui::Rgb{0x3A, 0x6F, 0xE0}}, Case{"#3a6fe0", ui::Rgb{0x3A, 0x6F, 0xE0}},
                          Case{" \t#3A6FE0\n", ui::Rgb{0x3A, 0x6F, 0xE0}}, Case{"#3A#6F#E0", ui::Rgb{0x3A, 0x6F, 0xE0}},
                          Case{"3A6FE", std::nullopt}, Case{"3A6FE0FF", std::nullopt}, Case{"GG0000", std::nullopt},
                          Case{"3A 6FE0", std::nullopt}, Case{"", std::nullopt}, Case{"+3A6FE", std::nullopt}})
        EXPECT_EQ(BaseThemeCard::colorFromHex(c.text), c.rgb) << c.text;
}
