/*
 * Checks the built-in themes, the gallery screens that list them and the card that draws one. The
 * native rows are first compared with the JSON file they are made from. The screens are then used
 * through a driver that opens rows, presses cards and reads back what is shown. Pressing a card
 * stores the theme's name in settings and sends a script for the page through the notification
 * centre, and both the gallery and the folder view show the stored name. GalleryFixture holds the
 * shared settings, centre and library, and collects the scripts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>

#include "base/json.h"
#include "base/notification_center.h"
#include "build_paths.h"
#include "fakes/memory_settings.h"
#include "fakes/ui_driver.h"
#include "themes/builtin/base_theme.h"
#include "themes/screens/base_theme_card.h"
#include "themes/screens/builtin_theme_folder_view.h"
#include "themes/screens/theme_gallery_view.h"

using namespace brevalon;

namespace {

class FakeLibrary : public Observable {
public:
    // The count is set before publish(), so an observer that reads it while being notified gets
    // the new number.
    void setCount(std::size_t n) {
        count = n;
        publish();
    }
    std::size_t count = 0;
};

// Its title is all a test needs to see that opening the imported row led to this screen.
class EmptyScreen : public ui::Screen {
public:
    ui::Node body() override { return ui::Page{.title = "绘岚补充包"}; }
};

// The order of the members matters: observed comes after center and scripts, so it is built last
// of the three and ends first. Its callback holds this, so a fixture has to stay where it was
// made.
struct GalleryFixture {
    fakes::MemorySettings settings;
    NotificationCenter center;
    std::vector<std::string> scripts;
    Subscription observed = center.addObserver(notifications::applyThemeByName, [this](const NotificationObject& o) {
        scripts.push_back(std::get<std::string>(o));
    });
    FakeLibrary library;

    // The imported folder keeps a pointer to library and a callback holding this, so the gallery
    // must not be used after the fixture is gone. The tests declare the fixture before the driver,
    // and so the driver is destroyed first.
    std::shared_ptr<ThemeGalleryView> makeGallery(bool withImported = true) {
        std::optional<ThemeGalleryView::ImportedFolder> imported;
        if (withImported)
            imported = ThemeGalleryView::ImportedFolder{&library, [this] { return library.count; },
                                                        [] { return std::make_shared<EmptyScreen>(); }};
        return std::make_shared<ThemeGalleryView>(settings, center, imported);
    }
};

// The one table both sides are made from (the native rows at configure time, the page's bundle).
Json readThemeTable() {
    std::ifstream in(
        std::filesystem::path(BREVALON_SOURCE_WEB_DIR) / ".." / "src" / "core" / "themes" / "base_themes.json",
        std::ios::binary);
    // The braces make this a string built from two iterators; with parentheses it could be read as
    // a function declaration. A text that does not parse becomes a null Json, which the caller's
    // is_object() check reports.
    auto table = parseJson(std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()});
    return table ? *table : Json();
}

// Returns a list and not one name, so a test also notices when no card or more than one is
// selected.
std::vector<std::string> selectedCards(fakes::UiDriver& ui) {
    std::vector<std::string> names;
    for (const auto& card : ui.cards())
        if (card.selected) names.push_back(card.title);
    return names;
}

}  // namespace

TEST(BaseTheme, RowsAreWellFormed) {
    const auto& all = BaseTheme::all();
    EXPECT_EQ(&BaseTheme::all(), &all) << "built once";
    ASSERT_FALSE(all.empty());
    // The form of a random (version 4) UUID in capitals: the third group starts with 4 and the
    // fourth with 8, 9, A or B.
    const std::regex uuid("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}");
    const std::regex colour("[0-9A-F]{6}");
    // Sets drop duplicates, so they end up as large as the table only if no id and no name occurs
    // twice.
    std::set<std::string> ids, names;
    for (const auto& t : all) {
        SCOPED_TRACE(t.name);
        EXPECT_TRUE(std::regex_match(t.id, uuid)) << t.id;
        ids.insert(t.id);
        names.insert(t.name);
        // The apply script takes the name unescaped.
        EXPECT_FALSE(t.name.empty());
        // The script puts the name between single quotes, where a quote, a backslash or a line
        // break would end the string or change it.
        EXPECT_EQ(t.name.find_first_of("'\\\n\r"), std::string::npos);
        EXPECT_FALSE(t.desc.empty());
        for (const auto& c : {t.lightBG, t.lightAccent, t.darkBG, t.darkAccent}) {
            SCOPED_TRACE(c);
            EXPECT_TRUE(std::regex_match(c, colour)) << "RRGGBB without \"#\"";
            // The pattern alone does not show that the card can use the colour, so it also goes
            // through the card's own parser; a failure there would draw a fallback colour instead.
            EXPECT_TRUE(BaseThemeCard::colorFromHex(c));
        }
    }
    EXPECT_EQ(ids.size(), all.size()) << "every row has an id of its own";
    EXPECT_EQ(names.size(), all.size()) << "the setting and the page tell themes apart by name";
    EXPECT_TRUE(names.count(ActiveBaseTheme::defaultName));

    // The premium themes close the gallery: no plain theme follows one.
    auto firstPremium = std::find_if(all.begin(), all.end(), [](const BaseTheme& t) { return t.premium; });
    // The first premium row is neither at the start nor missing, so there is at least one theme of
    // each kind. From that row on, all must be premium.
    EXPECT_NE(firstPremium, all.begin());
    EXPECT_NE(firstPremium, all.end());
    EXPECT_TRUE(std::all_of(firstPremium, all.end(), [](const BaseTheme& t) { return t.premium; }));
}

TEST(BaseTheme, TheNativeRowsAreTheTableFileInItsOrder) {
    Json table = readThemeTable();
    ASSERT_TRUE(table.is_object()) << "src/core/themes/base_themes.json does not read";
    EXPECT_EQ(table["default"], ActiveBaseTheme::defaultName);
    Json& rows = table["themes"];
    // ASSERT, because the loop uses the same index for both lists.
    ASSERT_EQ(rows.size(), BaseTheme::all().size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const BaseTheme& t = BaseTheme::all()[i];
        SCOPED_TRACE(t.name);
        // Whole objects are compared, so a key found only in the file fails as well as a differing
        // value. The id is not among the compared keys, so the file's rows must not carry one.
        EXPECT_EQ(Json({{"name", t.name},
                        {"desc", t.desc},
                        {"lightBG", t.lightBG},
                        {"lightAccent", t.lightAccent},
                        {"darkBG", t.darkBG},
                        {"darkAccent", t.darkAccent},
                        {"premium", t.premium}}),
                  rows[i]);
    }
}

TEST(BaseTheme, ApplyScriptIsBuiltExactly) {
    // The part before && makes the script do nothing on a page that has not defined the function.
    EXPECT_EQ(applyThemeByNameScript("星夜"), "window.__qzApplyTheme && window.__qzApplyTheme('星夜');");
}

TEST(ThemeGalleryView, FreshInstallShowsGraphiteAndNoPacks) {
    GalleryFixture f;
    fakes::UiDriver ui(f.makeGallery());
    auto page = ui.page();
    EXPECT_EQ(page.title, "主题");
    EXPECT_EQ(page.titleDisplay, ui::TitleDisplay::large);
    EXPECT_TRUE(page.stackRoot);
    // The list is compared as a whole and in order, so an extra, missing or moved text fails. With
    // nothing stored the row shows the default theme, and the last count comes from the empty
    // library.
    EXPECT_EQ(ui.texts(), (std::vector<std::string>{"主题", "基础", "补充包", "内置主题", "12 套 · 明暗双形态", "石墨",
                                                    "绘岚补充包", "0 个主题"}));

    auto builtin = ui.row("内置主题");
    EXPECT_EQ(builtin->titleStyle.font, ui::Font::headline);
    // std::get throws when the row leads with anything but a symbol, so a wrong kind of icon fails
    // the test too.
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
    // The gallery is already on screen, so the new count can appear only if it observes the
    // library and builds its page again.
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
    // Stored before the gallery is made, as a choice from an earlier run would be.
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
        SCOPED_TRACE(cards[i].title);
        // Card i is compared with row i, so the order on screen must be the order of the table.
        EXPECT_EQ(cards[i].title, BaseTheme::all()[i].name);
        EXPECT_EQ(cards[i].subtitle, BaseTheme::all()[i].desc);
        EXPECT_EQ(cards[i].badge.has_value(), BaseTheme::all()[i].premium);
        // A plain theme has no badge, so its text may be read only after this check.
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
    // Nothing has been stored yet, and the default theme is still marked as selected.
    EXPECT_EQ(selectedCards(ui), std::vector<std::string>{"石墨"});

    ui.press("星夜");  // a premium theme is chosen like any other
    EXPECT_EQ(f.settings.text("qz.activeTheme"), "星夜");
    EXPECT_EQ(f.scripts, std::vector<std::string>{"window.__qzApplyTheme && window.__qzApplyTheme('星夜');"});
    // The selection moves and does not add up: the default card is no longer selected.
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
    // Picked by its position in the table, so moving rows there means changing this index. Both
    // bands and dots list the light colour first and the dark one second.
    auto graphite = BaseThemeCard{BaseTheme::all()[5], true, [] {}}.body();
    EXPECT_EQ(graphite.bands, (std::vector<ui::Rgb>{{0xF2, 0xF3, 0xF5}, {0x13, 0x15, 0x1A}}));
    EXPECT_EQ(graphite.dots, (std::vector<ui::Rgb>{{0x3A, 0x6F, 0xE0}, {0x7F, 0xA8, 0xF5}}));
    EXPECT_TRUE(graphite.selected);
    EXPECT_FALSE(graphite.badge);

    // Each colour falls back by itself. "nothex" has the right length but the wrong characters,
    // "12345" is one digit short, and "#GG0000" has no hex digits where red belongs. The two
    // backgrounds have fallbacks of their own, while both accents share one.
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
    // White space at the ends and every "#" are dropped first, so "#3A#6F#E0" reads as 3A6FE0. A
    // space inside is not dropped and makes "3A 6FE0" seven characters long. "+3A6FE" does have
    // six, but a sign is not a digit, although functions such as strtol would accept it.
    for (const auto& c : {Case{"3A6FE0", ui::Rgb{0x3A, 0x6F, 0xE0}}, Case{"#3a6fe0", ui::Rgb{0x3A, 0x6F, 0xE0}},
                          Case{" \t#3A6FE0\n", ui::Rgb{0x3A, 0x6F, 0xE0}}, Case{"#3A#6F#E0", ui::Rgb{0x3A, 0x6F, 0xE0}},
                          Case{"3A6FE", std::nullopt}, Case{"3A6FE0FF", std::nullopt}, Case{"GG0000", std::nullopt},
                          Case{"3A 6FE0", std::nullopt}, Case{"", std::nullopt}, Case{"+3A6FE", std::nullopt}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(BaseThemeCard::colorFromHex(c.text), c.rgb);
    }
}
