/*
 * Turns the app's paths and the running executable's path into the scheduler's options, passing
 * any profile on to the login command.
 */
#include "gtk/backends/reminder_setup.h"

#include "posix/app_paths.h"
#include "posix/process_info.h"

namespace brevalon::gtk {

std::string runningProgram() {
    auto path = ProcessInfo::executable();
    return path ? path->string() : "brevalon";
}

ReminderScheduler::Options reminderOptions(Files& files, const AppPaths& paths, const std::string& applicationId,
                                           const std::optional<std::filesystem::path>& profile) {
    std::vector<std::string> command{runningProgram(), "--background"};
    // Flag and path stay separate elements, so a path with spaces remains one argument.
    if (profile) {
        command.push_back("--profile");
        command.push_back(profile->string());
    }
    // Appending to the string keeps an id's dots: "a.b" gives "a.b.desktop".
    return ReminderScheduler::Options{
        .listFile = paths.appDirectory() / "reminders.json",
        .autostart =
            AutostartEntry(files, paths.configRoot / "autostart" / (applicationId + ".desktop"), std::move(command))};
}

}  // namespace brevalon::gtk
