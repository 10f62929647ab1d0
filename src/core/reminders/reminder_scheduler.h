#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/json.h"
#include "base/observable.h"
#include "platform/main_queue.h"
#include "platform/unreadable_file.h"
#include "reminders/autostart_entry.h"
#include "reminders/reminder_list.h"

namespace brevalon {

class Clock;
class DesktopNotifier;
class Files;
class LocalCalendar;
class Settings;

// Homework reminders: once a day, at the time the user set, one desktop notice of the
// unfinished items overdue, due that day and due the next day (none when nothing is open). The board page hands
// over its list with the message "reminders"; the list is kept in a file of its own, so a
// start in the background at login knows it without loading the page.
//
// The day's reminder is due once the set time has passed and that day was not handled
// yet; it is handled (shown, or found empty) at most once per local date, and only on that
// date: a machine that wakes from sleep or starts later the same day still reminds, one that
// wakes the next morning does not remind of the day before. Local time follows the system's
// zone, so daylight-saving days and a moved clock give the set time on the wall. The wait is
// re-checked at least every `longestWait`, so a wall clock that jumps (sleep, a zone change,
// a corrected clock) is noticed within that time.
//
// Settings: "reminders.enabled" (off when absent), "reminders.time" ("HH:MM", 19:00 when absent
// or unreadable), "reminders.background" (off when absent), "reminders.lastDay" (the last date
// handled). With reminders and "background" both on, the app keeps running when its window is
// closed, and the autostart entry is in place; otherwise the entry is removed. Main thread only.
class ReminderScheduler : public Observable, public std::enable_shared_from_this<ReminderScheduler> {
public:
    struct Dependencies {
        Settings& settings;
        Files& files;
        Clock& clock;
        LocalCalendar& calendar;
        MainQueue& queue;
        DesktopNotifier& notifier;
    };
    struct Options {
        std::filesystem::path listFile;           // where the page's list is kept
        std::optional<AutostartEntry> autostart;  // none: no login start is managed
    };

    static constexpr const char* enabledKey = "reminders.enabled";
    static constexpr const char* timeKey = "reminders.time";
    static constexpr const char* backgroundKey = "reminders.background";
    static constexpr const char* lastDayKey = "reminders.lastDay";
    static constexpr int defaultMinuteOfDay = 19 * 60;
    static constexpr std::chrono::minutes longestWait{10};
    static constexpr std::int64_t maxListFileBytes = 1 << 20;

    // Loads the saved list, puts the autostart entry in step with the settings and arms the
    // timer when reminders are on.
    static std::shared_ptr<ReminderScheduler> create(Dependencies dependencies, Options options);

    bool enabled() const;
    int minuteOfDay() const;
    std::string timeText() const { return timeText(minuteOfDay()); }
    bool background() const;
    // Closing the window leaves the app running (reminders and "background" both on).
    bool keepsRunning() const { return enabled() && background(); }
    const std::vector<Reminder>& reminders() const { return m_items; }
    // When the next check runs (the set time, or a due one at once); none while off.
    std::optional<double> nextReminder() const { return m_next; }

    void setEnabled(bool on);
    void setTime(const std::string& hhmm);  // ignored unless "HH:MM" of a real time
    void setBackground(bool on);

    // The page's list, read from its "reminders" message: replaces the one kept.
    void takeList(std::vector<Reminder> items);

    static std::optional<int> parseTime(const std::string& hhmm);
    static std::string timeText(int minuteOfDay);

private:
    ReminderScheduler(Dependencies dependencies, Options options);
    void loadList();
    void saveList();
    void arm();
    void remind(LocalDate today);
    void syncAutostart();
    std::optional<LocalDate> lastDay() const;
    LocalDate earliestDue() const;

    Dependencies m_deps;
    Options m_options;
    std::vector<Reminder> m_items;
    std::optional<double> m_next;
    long m_generation = 0;
    PostedTask m_timer;
    // A list file that could not be read is kept aside before the first save writes over it.
    UnreadableFile m_unreadable{"reminders", "could not be read"};
};

}  // namespace brevalon
