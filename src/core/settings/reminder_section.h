#pragma once

#include "ui/node.h"

namespace brevalon {

class ReminderScheduler;

// The settings section "作业提醒": reminders on or off, and while on, the time of day and
// whether closing the window keeps the app reminding in the background. The rows act on the
// scheduler, which publishes each change.
ui::Section reminderSection(ReminderScheduler& reminders);

}  // namespace brevalon
