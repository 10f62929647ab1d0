/*
 * Checks the update settings screen and the update history sheet against the real update engine,
 * with scripted HTTP replies in place of a server. Controls on the settings screen call the
 * engine, whose status comes back as the footer text and whose version fills the version row. A
 * check stays open until its reply is given and the queue runs, so tests can look at the page both
 * during a check and after it. The history tests skip the network and merge entries straight into
 * the engine, then compare the rows with its history.
 */
#include <gtest/gtest.h>

#include "fakes/ui_driver.h"
#include "settings/update_history_view.h"
#include "settings/update_settings_view.h"
#include "settings_world.h"

using namespace brevalon;
using testing_world::SettingsWorld;

namespace {

// Stands in for the root view by owning the showHistory flag that the screen raises. The flag is
// declared before view, which receives it, and view before ui.
struct UpdateFixture : SettingsWorld {
    ui::Flag showHistory = ui::State<bool>::make(false);
    std::shared_ptr<UpdateSettingsView> view = std::make_shared<UpdateSettingsView>(*hot, showHistory);
    fakes::UiDriver ui{view};

    std::string footer() {
        // The predicate accepts any list, so this takes the one the driver finds first. The
        // engine's status is the footer of that list's first section, and at(0) throws if there is
        // no section.
        return ui.find<ui::List>([](const ui::List&) { return true; })->sections.at(0).footer;
    }
    std::string versionText() { return std::get<ui::Text>(ui.row("当前版本")->trailing).text; }
};

struct HistoryFixture : SettingsWorld {
    int dismissed = 0;
    // The callback captures this and counts how often the sheet asks to be closed. The counter is
    // declared first, so it is already zero when the view is built.
    fakes::UiDriver ui{std::make_shared<UpdateHistoryView>(*hot, [this] { ++dismissed; })};

    // Places the given JSON array inside a manifest, so entries pass through the same parsing as a
    // downloaded one.
    void merge(const std::string& notesList) {
        hot->mergeHistory(Manifest::parse(R"({"version":"9.9.9","notesList":)" + notesList + "}").value());
    }
    std::vector<ui::Row> rows() {
        std::vector<ui::Row> out;
        // Collects the rows in the order the tree is walked, which lets a test check their order
        // as well as their content.
        fakes::visitNodes(ui.tree(), [&](const ui::Node& n) {
            if (auto r = n.as<ui::Row>()) out.push_back(*r);
        });
        return out;
    }
};

}  // namespace

TEST(UpdateSettingsView, FreshInstallShowsStableAutoOnBuiltInVersionAndNoRestore) {
    UpdateFixture f;
    EXPECT_EQ(f.ui.texts(),
              (std::vector<std::string>{"版本与更新", "未检查", "更新渠道", "Stable · 稳定", "自动下载更新", "当前版本",
                                        "v1.0.1", "检查更新", "手动下载最新更新", "更新日志"}));
    // The dereference copies the picker out, so the checks below work on one snapshot of it.
    auto picker = *f.ui.find<ui::Picker>([](const ui::Picker&) { return true; });
    EXPECT_EQ(picker.symbol, "network");
    EXPECT_EQ(picker.selection, "stable");
    ASSERT_EQ(picker.options.size(), 2u);
    EXPECT_EQ(picker.options[1].value, "preview");
    EXPECT_EQ(picker.options[1].label, "Preview · 预览");
    EXPECT_EQ(f.ui.toggleNamed("自动下载更新")->symbol, "arrow.down.circle");
    EXPECT_TRUE(f.ui.toggleNamed("自动下载更新")->isOn);
    EXPECT_EQ(std::get<ui::Text>(f.ui.row("当前版本")->trailing).style.tint, ui::Tint::secondary);
    EXPECT_EQ(std::get<ui::Symbol>(f.ui.row("当前版本")->leading).name, "number");

    struct Symbolled {
        const char* label;
        const char* symbol;
    };
    for (auto c : {Symbolled{"检查更新", "arrow.triangle.2.circlepath"},
                   Symbolled{"手动下载最新更新", "arrow.down.to.line"}, Symbolled{"更新日志", "doc.text"}}) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(f.ui.find<ui::Button>([&](const ui::Button& b) { return b.label == c.label; })->symbol, c.symbol);
    }
}

TEST(UpdateSettingsView, ControlsDriveTheEngineAndTheFooterFollowsItsStatus) {
    UpdateFixture f;
    f.ui.toggle("自动下载更新", false);
    EXPECT_FALSE(f.hot->autoDownload());
    // The switch has to reach the stored setting as well as the engine, or the choice would be
    // lost at the next start.
    EXPECT_EQ(f.settings.boolean("hot.autoDownload"), false);
    EXPECT_FALSE(f.ui.toggleNamed("自动下载更新")->isOn);

    f.ui.press("检查更新");
    EXPECT_EQ(f.http.countRequests(f.channelURL("version.json")), 1u);
    // No reply has been given yet, so this is the status of a running check; it must match the
    // engine and no longer be the initial text.
    EXPECT_EQ(f.footer(), f.hot->status());
    EXPECT_NE(f.footer(), "未检查");
    // One check at a time: the first ends before the second is asked for.
    f.http.respond(f.channelURL("version.json"), fakes::ScriptedHttp::ok(R"({"version":"1.0.1"})"));
    // The reply names 1.0.1, the version already built in, so nothing newer is on offer. Running
    // the queue ends the first check.
    f.queue.runPending();
    f.ui.press("手动下载最新更新");
    // The count is a running total: one request from each of the two buttons.
    EXPECT_EQ(f.http.countRequests(f.channelURL("version.json")), 2u);

    f.ui.press("更新日志");
    EXPECT_TRUE(f.showHistory->get());
}

TEST(UpdateSettingsView, PreviewShowsThatChannelsVersionAndRestoreComesAndGoes) {
    UpdateFixture f;
    f.ui.choose("更新渠道", "Preview · 预览");
    EXPECT_EQ(f.hot->currentChannel(), "preview");
    EXPECT_TRUE(f.ui.shows("Preview · 预览"));
    EXPECT_EQ(f.versionText(), "v1.0.1");
    // Choosing a channel starts a check by itself, as no check button has been pressed here. Until
    // a newer board arrives, the version row stays on the built-in v1.0.1.
    EXPECT_EQ(f.footer(), "检查更新中…（preview）");

    // The channel switch left a check waiting for its manifest, so this call answers that check
    // instead of starting another.
    f.applyHotUpdate("3.0.0", "preview");
    EXPECT_EQ(f.versionText(), "v3.0.0");
    auto restore = f.ui.find<ui::Button>([](const ui::Button& b) { return b.label == "恢复内置版本"; });
    ASSERT_TRUE(restore);
    EXPECT_EQ(restore->role, ui::Role::destructive);
    EXPECT_EQ(restore->symbol, "arrow.counterclockwise");
    // The restore button is the last entry, and it exists only while a downloaded board is in use.
    EXPECT_EQ(f.ui.texts().back(), "恢复内置版本");

    f.ui.press("恢复内置版本");
    EXPECT_FALSE(f.hot->hasHotBoard());
    EXPECT_EQ(f.versionText(), "v1.0.1");
    EXPECT_FALSE(f.ui.shows("恢复内置版本"));
    EXPECT_EQ(f.footer(), "已恢复内置版本");
}

TEST(UpdateHistoryView, EmptyHistoryShowsOnlyTheNotice) {
    HistoryFixture f;
    EXPECT_EQ(f.ui.texts(), (std::vector<std::string>{"更新日志", "完成", "暂无更新记录"}));
    auto notice = f.ui.find<ui::Text>([](const ui::Text& t) { return t.text == "暂无更新记录"; });
    EXPECT_EQ(notice->style.tint, ui::Tint::secondary);
    // The sheet does not close itself; it runs the callback it was given, and here that callback
    // only counts.
    f.ui.press("完成");
    EXPECT_EQ(f.dismissed, 1);
}

TEST(UpdateHistoryView, EntriesKeepTheirOrderWithBadgeAndDateOnlyWhenPresent) {
    HistoryFixture f;
    f.merge(R"([{"version":"2.0.0","notes":"新功能","date":"2026-12-01","channel":"stable"},
                {"version":"1.9.0","notes":"","date":"","channel":"preview beta"},
                {"version":"1.8.0","notes":"修复","date":"2026-11-01"}])");
    auto rows = f.rows();  // merged while the sheet is open: listed at once
    // Compared with the engine's own history and not with a fixed 3, so the test says only that
    // each entry has one row, in the same order.
    ASSERT_EQ(rows.size(), f.hot->history().size());
    std::vector<std::string> ids;
    for (const auto& r : rows) ids.push_back(r.id);
    std::vector<std::string> versions;
    for (const auto& e : f.hot->history()) versions.push_back(e.version);
    EXPECT_EQ(ids, versions);

    auto row = [&](const std::string& version) {
        for (const auto& r : rows)
            if (r.id == version) return r;
        // A fatal assertion returns without a value, which this lambda's ui::Row return type does
        // not allow. The failure is recorded instead and an empty row handed back.
        ADD_FAILURE() << "no row " << version;
        return ui::Row{};
    };
    auto stable = row("2.0.0");
    EXPECT_EQ(stable.title, "v2.0.0");
    EXPECT_EQ(stable.titleStyle.font, ui::Font::headline);
    ASSERT_TRUE(stable.titleBadge) << "the badge sits on the title's line";
    EXPECT_EQ(stable.titleBadge->text, "Stable");
    EXPECT_TRUE(std::holds_alternative<std::monostate>(stable.trailing)) << "nothing at the row's far edge";
    ASSERT_EQ(stable.details.size(), 2u);
    EXPECT_EQ(stable.details[0].text, "新功能");
    EXPECT_EQ(stable.details[0].style.font, ui::Font::subheadline);
    EXPECT_EQ(stable.details[0].style.tint, ui::Tint::secondary);
    EXPECT_EQ(stable.details[1].text, "2026-12-01");
    EXPECT_EQ(stable.details[1].style.font, ui::Font::caption2);
    EXPECT_EQ(stable.details[1].style.tint, ui::Tint::tertiary);

    auto bare = row("1.9.0");
    ASSERT_TRUE(bare.titleBadge);
    // Merged with the channel "preview beta": both words get a capital and the space between them
    // stays.
    EXPECT_EQ(bare.titleBadge->text, "Preview Beta");
    ASSERT_EQ(bare.details.size(), 1u) << "empty notes keep their line; an empty date has none";
    EXPECT_EQ(bare.details[0].text, "");

    EXPECT_FALSE(row("1.8.0").titleBadge) << "no channel, no badge";
}

TEST(UpdateHistoryView, BadgeCapitalisesEachWord) {
    struct Case {
        const char* channel;
        const char* badge;
    };
    // The first letter of a word goes up and the rest go down, so PREVIEW becomes Preview. A space
    // or a hyphen starts a new word. In 2x the digit already opens the word, so the x stays small,
    // and text without letter case passes through unchanged.
    for (auto c : {Case{"stable", "Stable"}, Case{"PREVIEW", "Preview"}, Case{"pre-release", "Pre-Release"},
                   Case{"beta 2x", "Beta 2x"}, Case{"", ""}, Case{"测试", "测试"}}) {
        SCOPED_TRACE(c.channel);
        EXPECT_EQ(UpdateHistoryView::capitalized(c.channel), c.badge);
    }
}
