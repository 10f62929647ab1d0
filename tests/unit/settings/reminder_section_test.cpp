/*
 * Checks the reminder section of the settings screen against a real ReminderScheduler that runs on
 * a fake calendar, clock and notifier. Choices made through the UI driver are followed into the
 * stored settings and the scheduler's own answers, and the explaining text has to change with
 * them. The last test skips the screen and builds the section directly from settings it has
 * planted.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "fakes/fake_local_calendar.h"
#include "fakes/fixed_clock.h"
#include "fakes/manual_main_queue.h"
#include "fakes/recording_notifier.h"
#include "fakes/ui_driver.h"
#include "reminders/reminder_scheduler.h"
#include "settings/reminder_section.h"
#include "settings_world.h"

namespace brevalon {
namespace {

using testing_world::SettingsWorld;

class ReminderSectionTest : public ::testing::Test {
protected:
    SettingsWorld world;
    fakes::FakeLocalCalendar calendar;
    fakes::FixedClock clock;
    fakes::RecordingNotifier notifier;
    // Built from the members above, so it has to stay below them: it is then created last and
    // destroyed first.
    std::shared_ptr<ReminderScheduler> reminders =
        ReminderScheduler::create({world.settings, world.files, clock, calendar, world.queue, notifier},
                                  {world.files.appDirectory() / "reminders.json", std::nullopt});

    // The screen gets a plain pointer to the scheduler, which the fixture goes on owning.
    std::shared_ptr<SettingsView> settingsScreen() {
        return std::make_shared<SettingsView>(
            SettingsView::Dependencies{world.settings, *world.store, world.library, *world.keys, *world.hot,
                                       world.subjects, world.http, testing_world::updateBase + "/", reminders.get()});
    }
};

TEST_F(ReminderSectionTest, OffByDefaultWithOnlyTheSwitch) {
    fakes::UiDriver ui(settingsScreen());
    ASSERT_TRUE(ui.shows("作业提醒"));
    auto toggle = ui.toggleNamed("开启作业提醒");
    ASSERT_TRUE(toggle);
    EXPECT_FALSE(toggle->isOn);
    EXPECT_FALSE(ui.shows("提醒时间"));
    EXPECT_FALSE(ui.toggleNamed("关闭窗口后继续在后台提醒"));
}

TEST_F(ReminderSectionTest, SwitchingOnShowsTimeAndBackgroundAndStoresTheChoices) {
    fakes::UiDriver ui(settingsScreen());
    ui.toggle("开启作业提醒", true);
    EXPECT_EQ(world.settings.boolean(ReminderScheduler::enabledKey), true);
    auto picker = ui.find<ui::Picker>([](const ui::Picker& p) { return p.label == "提醒时间"; });
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->selection, "19:00");
    // One option per half hour: 24 * 2 = 48, from 00:00 to 23:30.
    EXPECT_EQ(picker->options.size(), 48u);
    ASSERT_TRUE(ui.shows("每天 19:00 提醒已逾期、今天和明天截止且尚未完成的作业。关闭窗口后不再提醒。"));

    ui.choose("提醒时间", "21:30");
    EXPECT_EQ(world.settings.text(ReminderScheduler::timeKey), "21:30");
    ui.toggle("关闭窗口后继续在后台提醒", true);
    EXPECT_TRUE(reminders->keepsRunning());
    // The sentence follows both choices: the new time, and a different ending once background
    // running is on.
    EXPECT_TRUE(ui.shows("每天 21:30 提醒已逾期、今天和明天截止且尚未完成的作业。登录后会在后台启动。"));

    ui.toggle("开启作业提醒", false);
    // The background switch itself was not touched, yet keepsRunning() turns false along with the
    // reminders.
    EXPECT_FALSE(reminders->keepsRunning());
    EXPECT_FALSE(ui.shows("提醒时间"));
}

TEST_F(ReminderSectionTest, ATimeOffTheHalfHourGridIsOfferedInItsPlace) {
    struct Case {
        const char* stored;
        std::size_t index;
    };
    // The index is the number of half hours up to the stored time. From 00:00 to 19:00 there are
    // 19 * 2 + 1 = 39, so 19:10 lands at 39; 00:05 follows 00:00 alone; 23:45 comes after all 48.
    for (auto c : {Case{"19:10", 39}, Case{"00:05", 1}, Case{"23:45", 48}}) {
        SCOPED_TRACE(c.stored);
        world.settings.values[ReminderScheduler::enabledKey] = true;
        world.settings.values[ReminderScheduler::timeKey] = std::string(c.stored);
        auto section = reminderSection(*reminders);
        const ui::Picker* picker = nullptr;
        // The pointer leads into section.rows, so the section must outlive its use.
        for (const auto& row : section.rows)
            if (auto p = row.as<ui::Picker>()) picker = p;
        ASSERT_TRUE(picker);
        ASSERT_EQ(picker->options.size(), 49u);
        EXPECT_EQ(picker->options[c.index].value, c.stored);
        // Comparing as text gives the order of the day because hours and minutes are padded to two
        // digits.
        EXPECT_TRUE(std::is_sorted(picker->options.begin(), picker->options.end(),
                                   [](const ui::Option& a, const ui::Option& b) { return a.value < b.value; }));
    }
}

}  // namespace
}  // namespace brevalon
