/*
 * Runs the daily reminder as a loop on the main queue. arm works out from the settings, clock and
 * calendar whether today's reminder is due, and either calls remind or posts a delayed task that
 * calls arm again; remind records the day, shows the notice and re-arms. Settings are read afresh
 * at each use, not cached, so a setter writes its value first and then calls whatever depends on
 * it. The list is held in memory and saved when it changes.
 */
#include "reminders/reminder_scheduler.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/clock.h"
#include "platform/desktop_notifier.h"
#include "platform/files.h"
#include "platform/local_calendar.h"
#include "platform/main_queue.h"
#include "platform/settings.h"
#include "reminders/reminder_notice.h"

namespace brevalon {

// These steps wait until after construction because arm uses weak_from_this, which is empty until
// a shared_ptr owns the object. The list is loaded before arm, which may remind at once and would
// otherwise find no items.
std::shared_ptr<ReminderScheduler> ReminderScheduler::create(Dependencies dependencies, Options options) {
    std::shared_ptr<ReminderScheduler> scheduler(new ReminderScheduler(dependencies, std::move(options)));
    scheduler->loadList();
    scheduler->syncAutostart();
    scheduler->arm();
    return scheduler;
}

ReminderScheduler::ReminderScheduler(Dependencies dependencies, Options options)
    : m_deps(dependencies), m_options(std::move(options)) {}

// "07:05" gives 7 * 60 + 5 = 425. "7:05" fails on its length and "24:00" on the hour.
std::optional<int> ReminderScheduler::parseTime(const std::string& hhmm) {
    if (hhmm.size() != 5 || hhmm[2] != ':') return std::nullopt;
    for (int i : {0, 1, 3, 4})
        if (hhmm[static_cast<std::size_t>(i)] < '0' || hhmm[static_cast<std::size_t>(i)] > '9') return std::nullopt;
    int hour = (hhmm[0] - '0') * 10 + (hhmm[1] - '0');
    int minute = (hhmm[3] - '0') * 10 + (hhmm[4] - '0');
    if (hour > 23 || minute > 59) return std::nullopt;
    return hour * 60 + minute;
}

std::string ReminderScheduler::timeText(int minuteOfDay) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%02d:%02d", minuteOfDay / 60, minuteOfDay % 60);
    return buffer;
}

bool ReminderScheduler::enabled() const {
    return m_deps.settings.boolean(enabledKey).value_or(false);
}

bool ReminderScheduler::background() const {
    return m_deps.settings.boolean(backgroundKey).value_or(false);
}

int ReminderScheduler::minuteOfDay() const {
    auto text = m_deps.settings.text(timeKey);
    auto minute = text ? parseTime(*text) : std::nullopt;
    return minute.value_or(defaultMinuteOfDay);
}

std::optional<LocalDate> ReminderScheduler::lastDay() const {
    auto text = m_deps.settings.text(lastDayKey);
    return text ? LocalDate::parse(*text) : std::nullopt;
}

void ReminderScheduler::setEnabled(bool on) {
    if (on == enabled()) return;
    m_deps.settings.setValue(enabledKey, on);
    if (!on) m_deps.notifier.withdraw(reminders::noticeId);
    syncAutostart();
    arm();
    publish();
}

void ReminderScheduler::setTime(const std::string& hhmm) {
    auto minute = parseTime(hhmm);
    if (!minute || *minute == minuteOfDay()) return;
    m_deps.settings.setValue(timeKey, timeText(*minute));
    // If today is not handled yet and the new time has already passed, this reminds at once; if it
    // is handled, the new time first counts tomorrow.
    arm();
    publish();
}

void ReminderScheduler::setBackground(bool on) {
    if (on == background()) return;
    m_deps.settings.setValue(backgroundKey, on);
    // No arm here: the background flag decides the login entry, not when a reminder is due.
    syncAutostart();
    publish();
}

void ReminderScheduler::takeList(std::vector<Reminder> items) {
    auto list = reminders::keepDue(std::move(items), earliestDue());
    // An unchanged list costs no file write and wakes no observer. The timer needs no change
    // either, as remind reads m_items when it runs.
    if (list == m_items) return;
    m_items = std::move(list);
    saveList();
    publish();
}

void ReminderScheduler::loadList() {
    const auto& file = m_options.listFile;
    if (file.empty() || !m_deps.files.exists(file)) return;
    auto size = m_deps.files.size(file);
    std::optional<std::string> text;
    // The size is asked first, so an oversized file is never loaded into memory.
    if (size && *size <= maxListFileBytes) text = m_deps.files.read(file);
    auto json = text ? parseJson(*text) : Result<Json>(Error::format("unreadable or too large"));
    auto list = json ? reminders::decodeItems(*json) : Result<std::vector<Reminder>>(json.error());
    if (list) {
        m_items = reminders::keepDue(std::move(list).value(), earliestDue());
        return;
    }
    // Kept aside before the first save writes over it, so nothing is lost; the page sends its
    // list again.
    std::fprintf(stderr, "brevalon: the saved reminder list could not be read (%s)\n", list.error().message.c_str());
    m_unreadable.mark();
}

// Overdue items count too, up to a month late (which also covers a page whose day begins a
// little before ours).
LocalDate ReminderScheduler::earliestDue() const {
    return m_deps.calendar.dateAt(m_deps.clock.now()).addingDays(-reminders::overdueDays);
}

void ReminderScheduler::saveList() {
    const auto& file = m_options.listFile;
    if (file.empty()) return;
    if (!m_unreadable.mayWrite(m_deps.files, file)) return;
    auto written = m_deps.files.createDirectories(file.parent_path());
    if (written) written = m_deps.files.writeAtomic(file, compactJson(reminders::encodeItems(m_items)));
    logFailure(written, "saving the reminder list");
}

void ReminderScheduler::syncAutostart() {
    if (m_options.autostart && !m_options.autostart->apply(keepsRunning()))
        std::fprintf(stderr, "brevalon: the login start entry %s could not be %s\n",
                     m_options.autostart->file().c_str(), keepsRunning() ? "written" : "removed");
}

void ReminderScheduler::arm() {
    // Each call outdates the task posted by the one before: a task carrying an older number does
    // nothing when it runs, so only one chain of waits goes on.
    ++m_generation;
    m_next.reset();
    if (!enabled()) return;

    double now = m_deps.clock.now();
    LocalDate today = m_deps.calendar.dateAt(now);
    int minute = minuteOfDay();
    double todays = m_deps.calendar.instantOf(today, minute);
    // An absent or unreadable last day is an empty optional, which equals no date, so today counts
    // as not handled.
    bool handledToday = lastDay() == today;
    if (!handledToday && now >= todays) {
        remind(today);
        return;
    }
    // Tomorrow's instant is asked of the calendar, not reached by adding 24 hours, because a day
    // with a clock change can be 23 or 25 hours long.
    double target = handledToday ? m_deps.calendar.instantOf(today.addingDays(1), minute) : todays;
    m_next = target;

    // Rounded up so the task does not wake just short of the target. Two hours to go is 7,200,000
    // ms, which the clamp cuts to 600,000; arm then looks at the clock again.
    auto wait = std::chrono::milliseconds(static_cast<long long>(std::ceil(std::max(0.0, target - now) * 1000.0)));
    wait = std::clamp(wait, std::chrono::milliseconds(1), std::chrono::milliseconds(longestWait));
    // Held weakly, so a waiting task does not keep the scheduler alive.
    std::weak_ptr<ReminderScheduler> weak = weak_from_this();
    m_timer = m_deps.queue.postAfter(wait, [weak, generation = m_generation] {
        auto self = weak.lock();
        if (self && self->m_generation == generation) self->arm();
    });
}

void ReminderScheduler::remind(LocalDate today) {
    // Must come before arm, which then finds today handled and waits for tomorrow; otherwise arm
    // and remind would call each other without end. A day with no notice is recorded too.
    m_deps.settings.setValue(lastDayKey, today.text());
    if (auto notice = reminders::dailyNotice(m_items, today)) m_deps.notifier.show(*notice);
    arm();
}

}  // namespace brevalon
