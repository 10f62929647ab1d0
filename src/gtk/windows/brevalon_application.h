#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <adwaita.h>

#include "base/local_date.h"
#include "base/observable.h"
#include "gtk/backends/launch_environment.h"
#include "posix/app_paths.h"
#include "posix/thread_worker.h"

namespace brevalon {
class BrevalonApp;
class Composition;
class ReminderScheduler;
class RootModel;
}  // namespace brevalon

namespace brevalon::gtk {

class BoardEngine;
class BrevalonWindow;
class FontWarmUp;
class IconWarmUp;
class KeptPictureLoader;

// The application on Linux: parses the command line, installs the platform, makes the
// shared stores, shows the window and reports the window's phases, opened URLs and the end
// of the process to the core's BrevalonApp.
//
// One instance per profile: the first process owns the window, and a later command line
// (`brevalon 'brevalon://bridge?nonce=…&ts=…'`, as the desktop file's URL handler runs it)
// hands its URLs to that process over the session bus and ends. The default profile uses
// the id com.brevalon.Brevalon; each --profile directory gets an id of its own, so two
// profiles never reach each other's window. --screenshot, --startup-report and
// --first-frame-screenshot runs never join a running instance: they make their own window,
// measure it and end.
//   --profile DIR       keep every file of the app below DIR
//   --screenshot FILE   once the page is ready, save the window as a PNG and exit
//   --startup-report    print the milliseconds from process start to the page's "ready", exit
//   --background        start without a window, for the homework reminders (the login entry);
//                       ends at once unless reminders in the background are on, and does
//                       nothing when the app already runs
// Hidden, for tests and measurements:
//   --first-frame-screenshot FILE   save the window's first frame as a PNG and exit
//   --first-frame-report            print the milliseconds from process start to the window's
//                                   first frame and exit (with --startup-report: and go on)
//   --today YYYY-MM-DD              the local day the board's kept picture is judged by
class BrevalonApplication {
public:
    static constexpr const char* applicationId = "com.brevalon.Brevalon";

    struct Options {
        std::optional<std::filesystem::path> profile;
        std::optional<std::filesystem::path> screenshot;
        bool startupReport = false;
        bool background = false;
        // Tests: the window's first frame, saved before the page is up; the day in force.
        std::optional<std::filesystem::path> firstFrameScreenshot;
        std::optional<LocalDate> today;
        bool firstFrameReport = false;
    };

    // environment: what main() read of the process's environment (a test's own values).
    explicit BrevalonApplication(LaunchEnvironment environment);
    ~BrevalonApplication();
    BrevalonApplication(const BrevalonApplication&) = delete;
    BrevalonApplication& operator=(const BrevalonApplication&) = delete;

    int run(int argc, char** argv);

    // Registers and activates with these options on the default main context, without a
    // main loop of its own (the caller spins the context). False when registration failed.
    bool start(Options options);

    // The bus name for a profile: the app's id, or one derived from the profile's path.
    static std::string applicationIdFor(const std::optional<std::filesystem::path>& profile);

    BrevalonWindow* window() const;
    // What the process built; null before the first activation.
    Composition* composition() const;
    BrevalonApp* app() const;
    RootModel* root() const;
    ReminderScheduler* reminders() const;
    // True while a change of the windows' focus waits to be judged: the phase follows it once it
    // has settled, and tests wait for that instead of for a time.
    bool phaseSettling() const { return m_phaseTimer != 0; }

private:
    static gint onLocalOptions(GApplication* app, GVariantDict* options, gpointer self);
    static void startEngine(gpointer self);
    static void onActivate(GApplication* app, gpointer self);
    static void onOpen(GApplication* app, GFile** files, gint count, const gchar* hint, gpointer self);
    static void onShutdown(GApplication* app, gpointer self);
    void configureInstance();
    void composeBoard();
    void compose();
    void watchPhases();
    static void watchWindowPhase(GtkWindow* window, BrevalonApplication* self);
    static void phaseMayHaveChanged(BrevalonApplication* self);
    bool isOurs(GtkWindow* window) const;
    void reportPhase();
    void watchForReady();
    void releaseHeapAfterReady();
    void finish(int status);
    void watchReminders();
    void keepRunningWithoutWindow(bool hold);
    void addApplicationActions();
    void addReminderAction();
    void keepBoardPicture();

    AdwApplication* m_app;
    LaunchEnvironment m_environment;
    Options m_options;
    int m_status = 0;
    guint m_readyDeadline = 0;
    guint m_readyReport = 0;
    long m_readyMilliseconds = 0;
    guint m_phaseTimer = 0;
    guint m_signalSources[2] = {0, 0};
    bool m_held = false;
    Subscription m_readyWatch;
    Subscription m_heapWatch;
    bool m_heapReleased = false;

    // Made as the primary instance starts up, before the toolkit does (and, for a start with a
    // window, the parts with the board's session too); the parts use both.
    std::optional<AppPaths> m_paths;
    std::unique_ptr<BoardEngine> m_engine;
    // The board's kept picture, decoded meanwhile for the window's first frame.
    ThreadWorker m_startWorker;
    std::unique_ptr<KeptPictureLoader> m_keptPicture;
    // The icon theme's first reading, on a worker while the window is built.
    std::unique_ptr<IconWarmUp> m_iconWarmUp;
    // The first frame's words laid out on a worker while the toolkit and the engine start.
    std::unique_ptr<FontWarmUp> m_fontWarmUp;
    struct Parts;
    std::unique_ptr<Parts> m_parts;
};

}  // namespace brevalon::gtk
