#pragma once

#include <optional>
#include <vector>

#include "platform/desktop_notifier.h"
#include "reminders/reminder_list.h"

namespace brevalon::reminders {

inline constexpr const char* noticeId = "homework-tomorrow";
// The app action a notice runs: the board on its "明天" view.
inline constexpr const char* showTomorrowAction = "show-tomorrow";
inline constexpr std::size_t noticeLines = 3;
// What the board page runs to show its "明天" view (a page without the hook ignores it).
inline constexpr const char* showTomorrowScript =
    "window.__brevalon && window.__brevalon.showView && window.__brevalon.showView('tomorrow');";

// The one notice of the items due on `tomorrow`: "明天有 3 项作业未完成" with the first few
// as lines ("数学：练习册第 12 页"), then how many more. None when nothing is due that day.
std::optional<DesktopNotice> tomorrowNotice(const std::vector<Reminder>& items, LocalDate tomorrow);

}  // namespace brevalon::reminders
