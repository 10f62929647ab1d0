/*
 * Builds a list section from the scheduler's present state: while reminders are off it holds just
 * the switch, otherwise also the time picker and the background switch. No state is kept here; the
 * handlers write to the scheduler, and the next call reads it again to show the result.
 */
#include "settings/reminder_section.h"

#include "reminders/reminder_scheduler.h"

namespace brevalon {

namespace {

constexpr int timeStepMinutes = 30;

// Every half hour of the day, and the stored time too when it is off that grid.
std::vector<ui::Option> timeOptions(int chosen) {
    std::vector<ui::Option> options;
    for (int minute = 0; minute < 24 * 60; minute += timeStepMinutes) {
        // Slots an off-grid time in before the first grid point above it: 460 (7:40) lies between
        // 450 and 480, so it goes in just ahead of 480. A time on the grid gets no second entry.
        if (chosen > minute - timeStepMinutes && chosen < minute && chosen % timeStepMinutes != 0)
            options.push_back({ReminderScheduler::timeText(chosen), ReminderScheduler::timeText(chosen)});
        options.push_back({ReminderScheduler::timeText(minute), ReminderScheduler::timeText(minute)});
    }
    // The loop's last grid point is 1410 (23:30), so a later time such as 1425 has none above it
    // and goes at the end.
    if (chosen > 24 * 60 - timeStepMinutes && chosen % timeStepMinutes != 0)
        options.push_back({ReminderScheduler::timeText(chosen), ReminderScheduler::timeText(chosen)});
    return options;
}

}  // namespace

ui::Section reminderSection(ReminderScheduler& reminders) {
    // The handlers run after this function has returned, so the scheduler must outlive the
    // section.
    ReminderScheduler* r = &reminders;
    ui::Section section{.header = "作业提醒"};
    section.rows.push_back(ui::Toggle{
        .label = "开启作业提醒", .symbol = "bell.fill", .isOn = reminders.enabled(), .onChange = [r](bool on) {
            r->setEnabled(on);
        }});
    if (!reminders.enabled()) {
        section.footer = "开启后，每天在设定的时间提醒已逾期、今天和明天截止且尚未完成的作业。";
        return section;
    }
    section.rows.push_back(ui::Picker{.label = "提醒时间",
                                      .symbol = "clock",
                                      .options = timeOptions(reminders.minuteOfDay()),
                                      .selection = reminders.timeText(),
                                      .onSelect = [r](const std::string& time) { r->setTime(time); }});
    section.rows.push_back(ui::Toggle{.label = "关闭窗口后继续在后台提醒",
                                      .symbol = "moon.fill",
                                      .isOn = reminders.background(),
                                      .onChange = [r](bool on) { r->setBackground(on); }});
    section.footer = "每天 " + reminders.timeText() + " 提醒已逾期、今天和明天截止且尚未完成的作业。" +
                     (reminders.background() ? "登录后会在后台启动。" : "关闭窗口后不再提醒。");
    return section;
}

}  // namespace brevalon
