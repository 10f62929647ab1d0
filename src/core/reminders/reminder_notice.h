#pragma once

#include <optional>
#include <vector>

#include "platform/desktop_notifier.h"
#include "reminders/reminder_list.h"

namespace brevalon::reminders {

inline constexpr const char* noticeId = "homework-tomorrow";
// The app action a notice runs: the board on the view its notice spoke of.
inline constexpr const char* showTomorrowAction = "show-tomorrow";
inline constexpr std::size_t noticeLines = 3;
// Items up to this many days late are still reminded of; older ones are taken as forgotten.
inline constexpr int overdueDays = 30;
// What the board page runs when the notice is clicked: its "今天" view when overdue or
// today's items are open, else "明天" (a page without the hook ignores it; one without
// remindedView shows "明天").
inline constexpr const char* showRemindedScript =
    "window.__brevalon && window.__brevalon.showView && window.__brevalon.showView("
    "window.__brevalon.remindedView ? window.__brevalon.remindedView() : 'tomorrow');";

// The one notice of the day: the unfinished items overdue (up to overdueDays late), due today
// and due tomorrow, e.g. "2 项作业已逾期，今天还有 1 项要交，明天还有 3 项", with the first few
// as lines, the most urgent first, then how many more; only tomorrow's read "明天有 3 项作业
// 未完成". None when nothing of these is open.
std::optional<DesktopNotice> dailyNotice(const std::vector<Reminder>& items, LocalDate today);

}  // namespace brevalon::reminders
