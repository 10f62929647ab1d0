#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "reminders/reminder_scheduler.h"

namespace brevalon {
struct AppPaths;
class Files;
}  // namespace brevalon

namespace brevalon::gtk {

// Where the reminders keep the page's list (beside the app's other files) and the login
// entry: $XDG_CONFIG_HOME/autostart/<app id>.desktop, or the profile's config root, naming
// this very program with --background (and the profile, when there is one).
ReminderScheduler::Options reminderOptions(Files& files, const AppPaths& paths, const std::string& applicationId,
                                           const std::optional<std::filesystem::path>& profile);

// The running program's absolute path ("brevalon" when the system cannot tell).
std::string runningProgram();

}  // namespace brevalon::gtk
