/*
 * These tests drive the reminder scheduler through simulated days and check when it shows a
 * notice, what it stores and what it leaves on disk. A page message is decoded and handed over as
 * a list, the scheduler waits on the fake queue, and the notifier records what would be shown.
 * Wall clock and queue time normally advance together, but some tests move the clock alone to
 * imitate sleep or a late start. Settings and files outlive a scheduler within a test, so restarts
 * show what was really saved.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "fakes/fake_local_calendar.h"
#include "fakes/fixed_clock.h"
#include "fakes/manual_main_queue.h"
#include "fakes/memory_settings.h"
#include "fakes/recording_notifier.h"
#include "fakes/temp_files.h"
#include "reminders/reminder_notice.h"
#include "reminders/reminder_scheduler.h"

namespace brevalon {
namespace {

const LocalDate day1{2026, 12, 16};
const LocalDate day2 = day1.addingDays(1);
const LocalDate day3 = day1.addingDays(2);

Json item(const std::string& id, const LocalDate& due, const std::string& text = "练习") {
    return Json{{"id", id}, {"text", text}, {"subject", "数学"}, {"due", due.text()}};
}
Json remindersMessage(Json items) {
    return Json{{"type", "reminders"}, {"items", std::move(items)}};
}

// Everything the scheduler reaches, on fakes. Wall time and the queue's time pass together,
// a second at a time, so a timer runs with the clock at its own time (or a second after).
class ReminderSchedulerTest : public ::testing::Test {
protected:
    // Order matters: the paths below are built from files, so it must be declared before them. The
    // scheduler comes last and is therefore destroyed first, while the fakes it was given still
    // exist.
    fakes::MemorySettings settings;
    fakes::TempFiles files;
    fakes::FakeLocalCalendar calendar{8 * 3600.0};  // UTC+8
    fakes::FixedClock clock;
    fakes::ManualMainQueue queue;
    fakes::RecordingNotifier notifier;
    std::filesystem::path listFile = files.appDirectory() / "reminders.json";
    std::filesystem::path autostartFile = files.root() / "config" / "autostart" / "com.brevalon.Brevalon.desktop";
    std::shared_ptr<ReminderScheduler> scheduler;

    // Starts nine hours before the default reminder time of 19:00, so a test can set things up
    // before anything is due.
    void SetUp() override { clock.seconds = at(day1, 10, 0); }

    double at(LocalDate date, int hour, int minute) const { return calendar.instantOf(date, hour * 60 + minute); }

    void make() {
        scheduler = ReminderScheduler::create(
            {settings, files, clock, calendar, queue, notifier},
            {listFile, AutostartEntry(files, autostartFile, {"/usr/bin/brevalon", "--background"})});
    }
    // A restart: the old process (and its timers) gone, a new one on the same files and settings.
    void restart() {
        // Released before make runs, because the assignment there would otherwise build the new
        // scheduler while the old one still exists.
        scheduler.reset();
        make();
    }
    void pass(double seconds) {
        // Fractions of a second are dropped, and a zero or negative span does nothing, so
        // passUntil with a past instant leaves time as it is.
        for (long i = 0; i < static_cast<long>(seconds); ++i) {
            // The clock moves before the queue, so a timer run by advance reads the second it was
            // due at and not the one before.
            clock.seconds += 1;
            queue.advance(std::chrono::seconds(1));
        }
    }
    void passUntil(double instant) { pass(instant - clock.seconds); }
    std::vector<std::string> titles() const {
        std::vector<std::string> out;
        for (const auto& n : notifier.shown) out.push_back(n.title);
        return out;
    }

    // What the bridge does with a page message: a "reminders" list that reads goes to the scheduler.
    void handle(const Json& body) {
        // A message that doesn't decode never reaches the scheduler, so the list it holds stays in
        // force.
        if (auto list = reminders::decodeMessage(body)) scheduler->takeList(std::move(list).value());
    }

    void enableWithItems(Json items) {
        make();
        // The list goes in before the switch is turned on, so that enabling acts on these items.
        handle(remindersMessage(std::move(items)));
        scheduler->setEnabled(true);
    }
};

TEST_F(ReminderSchedulerTest, StaysQuietWhileOff) {
    make();
    handle(remindersMessage(Json::array({item("a", day2)})));
    EXPECT_FALSE(scheduler->enabled());
    EXPECT_EQ(scheduler->minuteOfDay(), 19 * 60);
    EXPECT_FALSE(scheduler->nextReminder());
    // Two days from 10:00 pass 19:00 twice, with an item that would be due for a notice had
    // reminders been on.
    pass(2 * 86400);
    EXPECT_TRUE(notifier.shown.empty());
    EXPECT_EQ(queue.pendingCount(), 0u) << "no timer while off";
}

TEST_F(ReminderSchedulerTest, RemindsAtTheSetTimeOfOpenItemsThenAgainTheNextDay) {
    enableWithItems(Json::array({item("a", day2), item("b", day2), item("c", day3), item("d", day1)}));
    EXPECT_EQ(scheduler->nextReminder(), at(day1, 19, 0));

    // Stops at 18:59:59, so the single second that follows lands exactly on 19:00.
    passUntil(at(day1, 18, 59) + 59);
    EXPECT_TRUE(notifier.shown.empty());
    pass(1);
    ASSERT_EQ(titles(), std::vector<std::string>{"今天有 1 项作业要交，明天还有 2 项"});
    EXPECT_EQ(notifier.shown[0].body, "今天 · 数学：练习\n明天 · 数学：练习\n明天 · 数学：练习");
    EXPECT_EQ(scheduler->nextReminder(), at(day2, 19, 0));

    passUntil(at(day2, 18, 0));
    EXPECT_EQ(notifier.shown.size(), 1u) << "once a day";
    passUntil(at(day2, 19, 0) + 1);
    // A day later the same four items have moved on: d is overdue, a and b are due today, and c,
    // not mentioned the day before, is due tomorrow.
    EXPECT_EQ(titles().back(), "1 项作业已逾期，今天还有 2 项要交，明天还有 1 项");

    // The page's list is all done now: the day passes without a notice.
    handle(remindersMessage(Json::array()));
    passUntil(at(day3, 23, 0));
    EXPECT_EQ(notifier.shown.size(), 2u) << "nothing open on day 3: no notice";
    // The day is recorded even without a notice, so an empty day counts as done just like one that
    // showed something.
    EXPECT_EQ(settings.text(ReminderScheduler::lastDayKey), day3.text()) << "the empty day was handled";
}

TEST_F(ReminderSchedulerTest, KeepsItemsUpToAMonthLate) {
    make();
    // The limit is inclusive: an item exactly overdueDays late is kept and one a day older is
    // dropped.
    handle(remindersMessage(Json::array({item("late", day1.addingDays(-reminders::overdueDays)),
                                         item("forgotten", day1.addingDays(-reminders::overdueDays - 1))})));
    ASSERT_EQ(scheduler->reminders().size(), 1u);
    EXPECT_EQ(scheduler->reminders()[0].id, "late");
}

TEST_F(ReminderSchedulerTest, ANewListReplacesTheOldOneBeforeTheReminder) {
    enableWithItems(Json::array({item("a", day2), item("b", day2)}));
    // The new list replaces the old one completely instead of being merged: a disappears and b
    // takes its new text.
    handle(remindersMessage(Json::array({item("b", day2, "只剩这个")})));
    passUntil(at(day1, 19, 0) + 1);
    ASSERT_EQ(notifier.shown.size(), 1u);
    EXPECT_EQ(notifier.shown[0].title, "明天有 1 项作业未完成");
    EXPECT_EQ(notifier.shown[0].body, "数学：只剩这个");

    handle(remindersMessage(Json::array()));
    passUntil(at(day2, 19, 0) + 1);
    EXPECT_EQ(notifier.shown.size(), 1u) << "all done: nothing to remind of";
}

TEST_F(ReminderSchedulerTest, ChangingTheTimeMovesTheReminder) {
    enableWithItems(Json::array({item("a", day2), item("b", day3)}));
    // Each change must cancel the timer set before it. A leftover one would fire at 19:45 or add a
    // second notice at 20:30.
    scheduler->setTime("20:30");
    scheduler->setTime("19:45");
    scheduler->setTime("20:30");
    EXPECT_EQ(settings.text(ReminderScheduler::timeKey), "20:30");
    passUntil(at(day1, 20, 29) + 59);
    EXPECT_TRUE(notifier.shown.empty()) << "neither 19:00 nor an earlier choice fires";
    pass(1);
    EXPECT_EQ(notifier.shown.size(), 1u) << "earlier timers are void: one notice";
    pass(3600);
    EXPECT_EQ(notifier.shown.size(), 1u);

    // Moved later after today's reminder: still once that day, at the new time the next.
    scheduler->setTime("22:00");
    passUntil(at(day2, 21, 59) + 59);
    EXPECT_EQ(notifier.shown.size(), 1u);
    pass(1);
    EXPECT_EQ(notifier.shown.size(), 2u);

    // The time needs two digits on each side of a colon, an hour up to 23, a minute up to 59 and
    // nothing after it. A refused value leaves the earlier choice standing.
    for (const char* bad : {"7:00", "24:00", "19:60", "19-00", "", "19:00 "}) {
        SCOPED_TRACE(bad);
        scheduler->setTime(bad);
        EXPECT_EQ(scheduler->timeText(), "22:00");
    }
    // Written straight to the store, past the check in setTime.
    settings.values[ReminderScheduler::timeKey] = std::string("not a time");
    EXPECT_EQ(scheduler->timeText(), "19:00") << "an unreadable stored time reads as the default";
}

TEST_F(ReminderSchedulerTest, AMissedTimeStillRemindsTheSameDayButNotTheNext) {
    struct Case {
        const char* what;
        double startAt;
        std::optional<LocalDate> handled;
        bool remindsAtOnce;
    };
    // A start after the set time catches up if that day isn't recorded as handled, even a minute
    // before midnight. At 07:00 on day 2 the missed notice of day 1 is dropped, and the one for
    // day 2 isn't due yet.
    Case cases[] = {
        {"started after the time", at(day1, 21, 0), std::nullopt, true},
        {"started just before midnight", at(day1, 23, 59), day1.addingDays(-1), true},
        {"started after the time, day already handled", at(day1, 21, 0), day1, false},
        {"started the next morning", at(day2, 7, 0), day1.addingDays(-1), false},
        {"started before the time", at(day1, 18, 0), std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        notifier.shown.clear();
        // Clears the handled day left by the previous row, which would otherwise silence a row
        // that starts with none.
        settings.values.clear();
        settings.values[ReminderScheduler::enabledKey] = true;
        if (c.handled) settings.values[ReminderScheduler::lastDayKey] = c.handled->text();
        clock.seconds = c.startAt;
        // The file holds the bare array of items, without the type and items wrapper of a page
        // message.
        files.put(listFile, compactJson(Json::array({item("a", day2), item("b", day3)})));
        restart();
        EXPECT_EQ(notifier.shown.size(), c.remindsAtOnce ? 1u : 0u);
        // The first start must have stored the day as handled, or this one would show the notice
        // again.
        restart();
        EXPECT_EQ(notifier.shown.size(), c.remindsAtOnce ? 1u : 0u) << "a second start the same day is quiet";
    }
}

TEST_F(ReminderSchedulerTest, NoticesAWallClockJumpWithinTheLongestWait) {
    enableWithItems(Json::array({item("a", day2)}));
    passUntil(at(day1, 15, 0));
    // Asleep from 15:00 to 20:00: the queue's time stood still, the wall clock did not.
    clock.seconds = at(day1, 20, 0);
    pass(std::chrono::duration_cast<std::chrono::seconds>(ReminderScheduler::longestWait).count());
    EXPECT_EQ(notifier.shown.size(), 1u);

    // Asleep through a whole day: no reminder of a day gone by, the next one on time.
    clock.seconds = at(day3, 8, 0);
    pass(std::chrono::duration_cast<std::chrono::seconds>(ReminderScheduler::longestWait).count());
    EXPECT_EQ(notifier.shown.size(), 1u);
    EXPECT_EQ(scheduler->nextReminder(), at(day3, 19, 0));
}

TEST_F(ReminderSchedulerTest, MidnightAndDaylightSavingDaysGiveTheTimeOnTheWall) {
    struct Case {
        const char* what;
        const char* time;
        double offsetAfter;            // from 02:00 local on day 2
        int expectHour, expectMinute;  // wall time of the notice, in the new offset
    };
    // The offset changes at 02:00 on day 2. Going forward, 02:30 doesn't exist, and half an hour
    // after the change the wall shows 03:30. Going back, 01:30 occurs twice and the first one
    // counts, while 02:30 comes an hour and a half after the change.
    Case cases[] = {
        {"midnight", "00:00", 8 * 3600.0, 0, 0},
        {"spring forward skips 02:30", "02:30", 9 * 3600.0, 3, 30},
        {"fall back repeats 01:30", "01:30", 7 * 3600.0, 1, 30},
        {"fall back: 02:30 comes once, after the change", "02:30", 7 * 3600.0, 2, 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        notifier.shown.clear();
        settings.values.clear();
        // A fresh calendar without a change, so that the instant of 02:00 below is worked out in
        // the old offset and not in one left by the previous row.
        calendar = fakes::FakeLocalCalendar(8 * 3600.0);
        calendar.changeAt = calendar.instantOf(day2, 2 * 60);
        calendar.offsetAfter = c.offsetAfter;
        clock.seconds = at(day1, 22, 0);
        make();
        handle(remindersMessage(Json::array({item("c", day2), item("a", day3), item("b", day2.addingDays(2))})));
        scheduler->setTime(c.time);
        scheduler->setEnabled(true);  // day 1's time has passed: reminds of day 2 at once
        ASSERT_EQ(notifier.shown.size(), 1u);
        // Removes the catch-up notice for day 1, so the loop below waits for the one on day 2.
        notifier.shown.clear();

        double shownAt = 0;
        // Goes second by second to catch the exact moment, and gives up after two days so that a
        // notice that never comes fails the test instead of hanging it.
        for (int i = 0; i < 2 * 86400 && notifier.shown.empty(); ++i) {
            pass(1);
            shownAt = clock.seconds;
        }
        ASSERT_EQ(notifier.shown.size(), 1u);
        EXPECT_EQ(notifier.shown[0].title, "今天有 1 项作业要交，明天还有 1 项") << "of days 2 and 3, on day 2";
        double wall = shownAt + calendar.offsetAt(shownAt);
        // Local seconds reduced to the minute within the day: 03:30 is 12600 seconds, which gives
        // 210, or 3 * 60 + 30. A notice one second late still gives the same minute.
        long long minuteOfDay = static_cast<long long>(wall) % 86400 / 60;
        EXPECT_EQ(minuteOfDay, c.expectHour * 60 + c.expectMinute);
        EXPECT_EQ(calendar.dateAt(shownAt), day2);
        pass(12 * 3600);
        EXPECT_EQ(notifier.shown.size(), 1u) << "a repeated hour does not remind twice";
    }
}

TEST_F(ReminderSchedulerTest, TurningOffStopsAndWithdrawsTurningOnResumes) {
    enableWithItems(Json::array({item("a", day2), item("b", day3)}));
    scheduler->setEnabled(false);
    // Turning off withdraws the notice by its id, even though none has been shown yet.
    EXPECT_EQ(notifier.withdrawn, std::vector<std::string>{reminders::noticeId});
    passUntil(at(day1, 20, 0));
    EXPECT_TRUE(notifier.shown.empty());
    EXPECT_FALSE(scheduler->nextReminder());
    scheduler->setEnabled(true);
    EXPECT_EQ(notifier.shown.size(), 1u) << "on again after the time: today's reminder comes now";
    passUntil(at(day2, 19, 0) + 1);
    // One notice for each day: the late one on day 1 doesn't use up the one for day 2.
    EXPECT_EQ(notifier.shown.size(), 2u);
}

TEST_F(ReminderSchedulerTest, KeepsThePagesListAcrossRestartsAndRefusesBadOnes) {
    make();
    int publishes = 0;
    auto changes = scheduler->subscribe([&] { ++publishes; });
    handle(remindersMessage(Json::array({item("a", day2), item("b", day3)})));
    EXPECT_EQ(publishes, 1);
    handle(remindersMessage(Json::array({item("a", day2), item("b", day3)})));
    EXPECT_EQ(publishes, 1) << "the same list again changes nothing";
    // Taken after the repeated list, as the base for showing that the refused messages below cause
    // no write.
    int writes = files.atomicWrites;

    // Items given as text, items missing, two other message types and a body that isn't an object:
    // none of them may clear or replace the saved list.
    for (Json body : {Json{{"type", "reminders"}, {"items", "[]"}}, Json{{"type", "reminders"}},
                      Json{{"type", "storeSet"}, {"key", "reminders"}, {"value", Json::array()}},
                      Json{{"type", "remindersX"}, {"items", Json::array()}}, Json("reminders")}) {
        SCOPED_TRACE(body.dump());
        handle(body);
        EXPECT_EQ(scheduler->reminders().size(), 2u);
    }
    EXPECT_EQ(files.atomicWrites, writes);

    restart();
    EXPECT_EQ(scheduler->reminders().size(), 2u);

    files.put(listFile, "{not json");
    restart();
    EXPECT_TRUE(scheduler->reminders().empty());
    auto aside = listFile;
    // Appends to the file name itself, giving reminders.json.unreadable in the same directory.
    aside += ".unreadable";
    EXPECT_EQ(files.read(listFile), "{not json") << "untouched until a list is saved over it";
    // The broken file is kept aside when a new list is saved, not when it is first found
    // unreadable at the start.
    handle(remindersMessage(Json::array({item("a", day2)})));
    EXPECT_EQ(files.read(aside), "{not json") << "an unreadable list is kept aside, not lost";
    EXPECT_EQ(scheduler->reminders().size(), 1u);
}

TEST_F(ReminderSchedulerTest, TheLoginEntryFollowsReminderAndBackgroundTogether) {
    make();
    // Reads the disk on each call, so the checks see the entry as it is at that moment.
    auto entryPresent = [&] { return files.exists(autostartFile); };
    scheduler->setBackground(true);
    EXPECT_FALSE(entryPresent()) << "reminders still off";
    EXPECT_FALSE(scheduler->keepsRunning());
    scheduler->setEnabled(true);
    EXPECT_TRUE(entryPresent());
    EXPECT_TRUE(scheduler->keepsRunning());
    auto text = files.read(autostartFile);
    ASSERT_TRUE(text);
    // The command line comes from the program and argument given to AutostartEntry in make, joined
    // with a space.
    EXPECT_NE(text->find("Exec=/usr/bin/brevalon --background\n"), std::string::npos);

    scheduler->setBackground(false);
    EXPECT_FALSE(entryPresent());
    scheduler->setBackground(true);
    EXPECT_TRUE(entryPresent());
    scheduler->setEnabled(false);
    EXPECT_FALSE(entryPresent());

    // A start puts the entry in step with the settings, whatever an earlier run left.
    settings.values[ReminderScheduler::enabledKey] = true;
    restart();
    EXPECT_TRUE(entryPresent());
    // The reverse case: an entry left from the earlier run has to be removed at the start once one
    // of the two settings is off.
    settings.values[ReminderScheduler::backgroundKey] = false;
    restart();
    EXPECT_FALSE(entryPresent());
}

}  // namespace
}  // namespace brevalon
