/*
 * Assembles the reminder scheduler's options: the path of the list file and an autostart entry
 * whose command starts this same executable in the background.
 */
#include "gtk/reminder_setup.h"

#include <glib.h>

#include "posix/app_paths.h"

namespace brevalon::gtk {

std::string runningProgram() {
    // The link read gives null on failure; g_free accepts null, so both cases share one cleanup.
    gchar* path = g_file_read_link("/proc/self/exe", nullptr);
    std::string program = path ? path : "brevalon";
    g_free(path);
    return program;
}

ReminderScheduler::Options reminderOptions(Files& files, const AppPaths& paths, const std::string& applicationId,
                                           const std::optional<std::filesystem::path>& profile) {
    std::vector<std::string> command{runningProgram(), "--background"};
    if (profile) {
        command.push_back("--profile");
        command.push_back(profile->string());
    }
    return ReminderScheduler::Options{
        .listFile = paths.appDirectory() / "reminders.json",
        .autostart =
            AutostartEntry(files, paths.configRoot / "autostart" / (applicationId + ".desktop"), std::move(command))};
}

}  // namespace brevalon::gtk
