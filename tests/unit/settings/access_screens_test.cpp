/*
 * Drives the access page and its password sheet through the composed settings screen, as a user
 * would, and compares what is shown with what is stored. Turning the switch on or pressing the
 * change row just opens the sheet; a successful save writes the flag and digest, and the switch
 * follows. Turning the switch off removes the password without a sheet. The write counter in
 * settings shows that a cancelled or refused entry leaves no trace.
 */
#include <gtest/gtest.h>

#include "fakes/composed_world.h"
#include "fakes/ui_driver.h"
#include "settings/access_settings_view.h"
#include "settings/set_password_view.h"
#include "settings/settings_view.h"
#include "stores/access_password.h"

using namespace brevalon;

namespace {

// The settings screen as the composition makes it, opened on "访问与安全".
struct AccessFixture : fakes::ComposedWorld {
    // Declared before ui, which is initialized from it.
    std::shared_ptr<SettingsView> settingsScreen = composition.makeSettings();
    fakes::UiDriver ui{settingsScreen};

    AccessFixture() { ui.open("访问与安全"); }
    // Dereferences the toggle it looks up, so call it while the access page is showing.
    bool switchOn() { return ui.toggleNamed("自定义访问密码")->isOn; }
    // Needs the sheet to be open. It does not look at the outcome: a refused entry leaves the
    // sheet up, an accepted one closes it.
    void saveInSheet(const std::string& pw, const std::string& pw2) {
        ui.type("新密码（至少 4 位）", pw);
        ui.type("再次输入", pw2);
        ui.press("保存密码");
    }
};

}  // namespace

TEST(AccessSettingsView, FreshInstallShowsSwitchOffAndNoChangeRow) {
    AccessFixture f;
    auto page = f.ui.page();
    EXPECT_EQ(page.title, "访问与安全");
    EXPECT_EQ(page.titleDisplay, ui::TitleDisplay::inlineSmall);
    EXPECT_EQ(f.ui.texts(), (std::vector<std::string>{
                                "访问与安全", "访问",
                                "默认无密码，打开即用。开启后，进入「设置」需输入你自定义的密码。", "自定义访问密码"}));
    EXPECT_EQ(f.ui.toggleNamed("自定义访问密码")->symbol, "lock.shield");
    EXPECT_FALSE(f.switchOn());
    EXPECT_FALSE(f.ui.shows("修改访问密码"));
}

TEST(AccessSettingsView, SwitchOnThenCancelStoresNothing) {
    AccessFixture f;
    // Asking for the switch to go on opens the sheet and stores nothing yet; the switch reads as
    // on once a password has been saved.
    f.ui.toggle("自定义访问密码", true);
    ASSERT_TRUE(f.ui.sheetShown());
    EXPECT_TRUE(f.settingsScreen->showSetPW()->get());
    EXPECT_EQ(f.ui.page().title, "设置密码");
    EXPECT_EQ(f.ui.field("新密码（至少 4 位）")->text, "");
    EXPECT_TRUE(f.ui.field("新密码（至少 4 位）")->secure);
    EXPECT_TRUE(f.ui.field("再次输入")->secure);

    f.ui.type("新密码（至少 4 位）", "123456");
    f.ui.press("取消");
    EXPECT_FALSE(f.ui.sheetShown());
    EXPECT_FALSE(f.settingsScreen->showSetPW()->get());
    EXPECT_EQ(f.settings.writes, 0);
    EXPECT_FALSE(f.switchOn());
    EXPECT_FALSE(f.ui.shows("修改访问密码"));
}

TEST(AccessSettingsView, SwipingTheSheetAwayIsACancel) {
    AccessFixture f;
    f.ui.toggle("自定义访问密码", true);
    f.ui.dismissSheet();
    EXPECT_FALSE(f.ui.sheetShown());
    EXPECT_EQ(f.settings.writes, 0);
}

TEST(SetPasswordView, SaveAppliesTheLengthRuleThenTheMatchRule) {
    const char* tooShort = "密码至少 4 位";
    const char* mismatch = "两次输入不一致";
    struct Case {
        std::string pw, pw2;
        const char* err;
    };  // err null: stored
    // Length is counted in characters as a reader sees them, and the two entries are compared by
    // canonical equivalence. In the last case both read as four characters: the first is four code
    // points, the second six, because each accent is separate, and they still match.
    for (const auto& c : {
             Case{"", "", tooShort},  // length comes before the match
             Case{"abc", "abc", tooShort}, Case{"abc", "abcd", tooShort},
             Case{"😀😀😀", "😀😀😀", tooShort},                                      // 12 bytes, 3 characters
             Case{"e\u0301e\u0301e\u0301", "e\u0301e\u0301e\u0301", tooShort},  // 6 code points, 3 characters
             Case{"abcd", "abce", mismatch},
             Case{"abcd", "", mismatch},  // the repetition has no length rule of its own
             Case{"abcd", "abcd ", mismatch}, Case{"abcd", "abcd", nullptr}, Case{"😀😀😀😀", "😀😀😀😀", nullptr},
             Case{" ab ", " ab ", nullptr},                        // spaces count and are kept
             Case{"\u00e9t\u00e9!", "e\u0301te\u0301!", nullptr},  // canonically equal
         }) {
        // A fresh world for each case keeps the write count at zero until this case saves, and no
        // password carries over.
        AccessFixture f;
        f.ui.toggle("自定义访问密码", true);
        f.saveInSheet(c.pw, c.pw2);
        if (c.err) {
            EXPECT_TRUE(f.ui.sheetShown()) << c.pw;
            auto err = f.ui.find<ui::Text>([&](const ui::Text& t) { return t.text == c.err; });
            ASSERT_TRUE(err) << c.pw << " / " << c.pw2;
            EXPECT_EQ(err->style.tint, ui::Tint::red);
            EXPECT_EQ(err->style.font, ui::Font::caption);
            EXPECT_EQ(f.ui.field("新密码（至少 4 位）")->text, c.pw);  // what was typed stays
            EXPECT_EQ(f.settings.writes, 0);
        } else {
            EXPECT_FALSE(f.ui.sheetShown()) << c.pw;
            EXPECT_EQ(f.settings.boolean("accessPWEnabled"), true);
            // Where the two entries are spelled with different code points, the digest follows the
            // first field, not the repetition.
            EXPECT_EQ(f.settings.text("accessPWDigest"), AccessPassword::digest(c.pw)) << "digest of pw as typed";
        }
    }
}

TEST(SetPasswordView, ErrorStaysUntilTheNextPressReplacesIt) {
    AccessFixture f;
    f.ui.toggle("自定义访问密码", true);
    auto page = f.ui.page();
    ASSERT_EQ(page.content.size(), 1u);
    // The first of the two sections holds the fields, the second the button. An error takes its
    // place between them, as the full list of texts further down shows.
    EXPECT_EQ(page.content[0].as<ui::List>()->sections.size(), 2u);  // no error section yet

    f.saveInSheet("abcd", "abcx");
    EXPECT_TRUE(f.ui.shows("两次输入不一致"));
    f.ui.type("再次输入", "abcd");  // typing does not clear it
    EXPECT_TRUE(f.ui.shows("两次输入不一致"));
    // This pair matches but is too short, so the old message has to give way to the other one: a
    // single error is shown at a time.
    f.saveInSheet("ab", "ab");
    EXPECT_FALSE(f.ui.shows("两次输入不一致"));
    EXPECT_TRUE(f.ui.shows("密码至少 4 位"));
    EXPECT_EQ(f.ui.texts(), (std::vector<std::string>{"设置密码", "取消", "自定义访问密码", "新密码（至少 4 位）",
                                                      "再次输入", "密码至少 4 位", "保存密码"}));

    // The next presentation starts empty.
    f.ui.press("取消");
    f.ui.toggle("自定义访问密码", true);
    EXPECT_EQ(f.ui.field("新密码（至少 4 位）")->text, "");
    EXPECT_EQ(f.ui.field("再次输入")->text, "");
    EXPECT_FALSE(f.ui.shows("密码至少 4 位"));
}

TEST(AccessSettingsView, SavedPasswordTurnsTheSwitchOnAndChangeReplacesTheDigest) {
    AccessFixture f;
    f.ui.toggle("自定义访问密码", true);
    f.saveInSheet("1234", "1234");
    EXPECT_TRUE(f.switchOn());
    ASSERT_TRUE(f.ui.shows("修改访问密码"));
    EXPECT_EQ(f.ui.find<ui::Button>([](const ui::Button& b) { return b.label == "修改访问密码"; })->symbol, "key.fill");

    f.ui.press("修改访问密码");
    ASSERT_TRUE(f.ui.sheetShown());
    EXPECT_EQ(f.ui.field("新密码（至少 4 位）")->text, "");
    // A change goes through the same sheet and rules as a first password, and the new digest takes
    // the place of the old.
    f.saveInSheet("5678", "5678");
    EXPECT_EQ(f.settings.text("accessPWDigest"), AccessPassword::digest("5678"));
    EXPECT_TRUE(f.switchOn());

    // Cancelling a change keeps the password.
    f.ui.press("修改访问密码");
    // Backing out of a change differs from turning the switch off: the stored digest for 5678
    // stays as it was.
    f.ui.press("取消");
    EXPECT_TRUE(f.switchOn());
    EXPECT_EQ(f.settings.text("accessPWDigest"), AccessPassword::digest("5678"));

    // Reopened from the settings list, the screen starts from the stored flag.
    f.ui.back();
    f.ui.open("访问与安全");
    EXPECT_TRUE(f.switchOn());
    EXPECT_TRUE(f.ui.shows("修改访问密码"));
}

TEST(AccessSettingsView, SwitchOffRemovesThePasswordAtOnce) {
    AccessFixture f;
    AccessPassword::set(f.settings, "1234");
    // The password was stored after the fixture had opened the page, so the page is left and
    // opened again to start from the new flag.
    f.ui.back();
    f.ui.open("访问与安全");
    ASSERT_TRUE(f.switchOn());

    f.ui.toggle("自定义访问密码", false);
    EXPECT_FALSE(f.ui.sheetShown());
    // The digest entry is deleted, while the flag stays in the store with the value false.
    EXPECT_FALSE(f.settings.values.count("accessPWDigest"));
    EXPECT_EQ(f.settings.boolean("accessPWEnabled"), false);
    EXPECT_FALSE(f.switchOn());
    EXPECT_FALSE(f.ui.shows("修改访问密码"));

    // On again: nothing of the old password remains, a new one is asked for.
    f.ui.toggle("自定义访问密码", true);
    EXPECT_TRUE(f.ui.sheetShown());
    f.ui.press("取消");
    EXPECT_FALSE(AccessPassword::isEnabled(f.settings));
    EXPECT_FALSE(f.settings.values.count("accessPWDigest"));
}
