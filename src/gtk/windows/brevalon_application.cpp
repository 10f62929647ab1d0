#include "gtk/windows/brevalon_application.h"

#include <glib-unix.h>

#include <cstdio>
#include <system_error>
#include <utility>

#include "app/brevalon_app.h"
#include "app/composition.h"
#include "app/keyboard_shortcuts.h"
#include "app/reminder_activation.h"
#include "app/root_model.h"
#include "board/board_session.h"
#include "board/board_snapshot.h"
#include "board/page_messages.h"
#include "gtk/backends/board_engine.h"
#include "gtk/backends/feedback_haptics.h"
#include "gtk/backends/gdk_pasteboard.h"
#include "gtk/backends/gio_desktop_notifier.h"
#include "gtk/backends/gio_url_opener.h"
#include "gtk/backends/glib_local_calendar.h"
#include "gtk/backends/glib_main_queue.h"
#include "gtk/backends/gtk_accent_sink.h"
#include "gtk/backends/portal_file_chooser.h"
#include "gtk/backends/portal_file_launcher.h"
#include "gtk/backends/process_heap.h"
#include "gtk/backends/reminder_setup.h"
#include "gtk/backends/secret_service_credentials.h"
#include "gtk/backends/soup_http.h"
#include "gtk/backends/system_clock.h"
#include "gtk/backends/webkit_board_view.h"
#include "gtk/backends/webkit_website_data.h"
#include "gtk/render/signal_actions.h"
#include "gtk/render/symbol_icons.h"
#include "gtk/windows/board_cover_picture.h"
#include "gtk/windows/board_host_view.h"
#include "gtk/windows/brevalon_window.h"
#include "gtk/windows/engine_first_application.h"
#include "gtk/windows/font_warm_up.h"
#include "gtk/windows/icon_warm_up.h"
#include "gtk/windows/kept_picture_loader.h"
#include "posix/app_paths.h"
#include "posix/json_file_settings.h"
#include "posix/posix_files.h"
#include "posix/process_info.h"
#include "posix/thread_worker.h"
#include "posix/web_directory.h"
#include "reminders/reminder_notice.h"
#include "reminders/reminder_scheduler.h"
#include "settings/settings_view.h"
#include "themes/colour/app_theme.h"

namespace brevalon::gtk {

namespace {

constexpr guint readyDeadlineSeconds = 30;
// How long the end of the app waits for the board's last picture.
constexpr guint pictureAtEndMilliseconds = 400;
// Focus moving from the window to its own dialog passes through a moment with no active
// window; the phase is read once things settle.
constexpr guint phaseSettleMilliseconds = 150;
// Marks a toplevel whose phase signals are already watched.
constexpr const char* phaseWatchKey = "brevalon-phase-watched";

// Milliseconds since this process started, as the kernel counts it (so loading the
// libraries counts too); since main() when the system cannot tell.
long processAgeMilliseconds() {
    static const auto mainStarted = g_get_monotonic_time();
    if (auto age = ProcessInfo::ageMilliseconds()) return *age;
    return static_cast<long>((g_get_monotonic_time() - mainStarted) / 1000);
}

// libadwaita is set up before its style manager is first made: its set-up adds its icons to the
// icon theme, which makes the theme read its indexes anew, and a style manager made first has
// already had them read once, in vain. The first reading comes after the page's load has started
// (the web process need not wait for libadwaita), before libadwaita's own start-up.
bool darkAppearance() {
    adw_init();
    return adw_style_manager_get_dark(adw_style_manager_get_default()) != FALSE;
}

// The line the start-up benchmark waits for.
void printReady(long milliseconds) {
    std::printf("brevalon: board page ready %ld ms after process start\n", milliseconds);
    std::fflush(stdout);
}

// What the first frame writes: the header's title, the tabs' names and the loading cue.
std::vector<std::string> firstFrameWords() {
    std::vector<std::string> words{BoardHostView::title, BoardHostView::loadingCue};
    for (const auto& tab : RootModel::tabItems()) words.push_back(tab.label);
    return words;
}

AppPaths pathsFor(const std::optional<std::filesystem::path>& profile) {
    return profile ? AppPaths::forProfile(*profile) : AppPaths::fromEnvironment();
}

}  // namespace

// The backends and the composition built on them, in the order they are made; destroyed in
// reverse.
struct BrevalonApplication::Parts {
    Parts(AppPaths p, BoardEngine& e, const LaunchEnvironment& environment)
        : paths(std::move(p)),
          files(paths.dataRoot, paths.cacheDir),
          settings(files, paths.settingsFile()),
          engine(e),
          websiteData(engine.session()),
          http(files, environment.caFile),
          credentials({.busName = environment.secretServiceBusName}) {}

    Platform platform() {
        return {.mainQueue = &queue,
                .worker = &worker,
                .settings = &settings,
                .files = &files,
                .websiteData = &websiteData,
                .haptics = &haptics,
                .http = &http,
                .pasteboard = &pasteboard,
                .credentials = &credentials,
                .urlOpener = &opener,
                .fileLauncher = &launcher,
                .clock = &clock,
                .accentSink = &accentSink,
                .calendar = &calendar,
                .notifier = notifier.get(),
                .fileChooser = &fileChooser};
    }

    AppPaths paths;
    PosixFiles files;
    JsonFileSettings settings;
    GlibMainQueue queue;
    ThreadWorker worker;
    BoardEngine& engine;
    WebKitWebsiteData websiteData;
    FeedbackHaptics haptics;
    SoupHttp http;
    GioUrlOpener opener;
    PortalFileLauncher launcher;
    GdkPasteboard pasteboard;
    SecretServiceCredentials credentials;
    SystemClock clock;
    GtkAccentSink accentSink;
    GlibLocalCalendar calendar;
    std::unique_ptr<GioDesktopNotifier> notifier;
    // Its dialogs belong to the main window, which is made after the composition (so the window
    // is asked for at each dialog; none yet means a dialog of its own).
    PortalFileChooser fileChooser{[this] { return window ? window->window() : nullptr; }};
    std::unique_ptr<Composition> composition;
    // Made before the window, which takes them.
    std::shared_ptr<WebKitBoardView> board;
    std::shared_ptr<BoardSession> session;
    std::unique_ptr<BrevalonWindow> window;
};

BrevalonApplication::BrevalonApplication(LaunchEnvironment environment)
    : m_app(engineFirstApplicationNew(applicationId, G_APPLICATION_HANDLES_OPEN, &BrevalonApplication::startEngine,
                                      this)),
      m_environment(std::move(environment)) {
    processAgeMilliseconds();  // notes when main() began, for systems without /proc
    // The app keeps no resources of its own; with a base path GTK's start-up would add its icon
    // folder to the icon theme, and every such addition makes the theme read all its indexes anew.
    g_application_set_resource_base_path(G_APPLICATION(m_app), nullptr);
    static const GOptionEntry entries[] = {
        {"profile", 0, 0, G_OPTION_ARG_FILENAME, nullptr, "Keep every file of the app below DIR", "DIR"},
        {"screenshot", 0, 0, G_OPTION_ARG_FILENAME, nullptr,
         "Save the window as a PNG once the board is ready, then exit", "FILE"},
        {"startup-report", 0, 0, G_OPTION_ARG_NONE, nullptr,
         "Print the milliseconds from process start to the board page's ready message, then exit", nullptr},
        {"first-frame-screenshot", 0, G_OPTION_FLAG_HIDDEN, G_OPTION_ARG_FILENAME, nullptr,
         "Save the window's first frame as a PNG, then exit", "FILE"},
        {"first-frame-report", 0, G_OPTION_FLAG_HIDDEN, G_OPTION_ARG_NONE, nullptr,
         "Print the milliseconds from process start to the window's first frame", nullptr},
        {"today", 0, G_OPTION_FLAG_HIDDEN, G_OPTION_ARG_STRING, nullptr,
         "Take this local date (YYYY-MM-DD) as today for the board's kept picture", "DATE"},
        {"background", 0, 0, G_OPTION_ARG_NONE, nullptr,
         "Start without a window, only to remind of homework (as the login entry does)", nullptr},
        {},
    };
    g_application_add_main_option_entries(G_APPLICATION(m_app), entries);
    g_signal_connect(m_app, "handle-local-options", G_CALLBACK(&BrevalonApplication::onLocalOptions), this);
    g_signal_connect(m_app, "activate", G_CALLBACK(&BrevalonApplication::onActivate), this);
    g_signal_connect(m_app, "open", G_CALLBACK(&BrevalonApplication::onOpen), this);
    g_signal_connect(m_app, "shutdown", G_CALLBACK(&BrevalonApplication::onShutdown), this);
    addApplicationActions();
    addReminderAction();
}

BrevalonApplication::~BrevalonApplication() {
    for (guint source : m_signalSources)
        if (source) g_source_remove(source);
    if (m_phaseTimer) g_source_remove(m_phaseTimer);
    if (m_readyDeadline) g_source_remove(m_readyDeadline);
    if (m_readyReport) g_source_remove(m_readyReport);
    // The list of toplevels and windows left over outlive this object.
    GListModel* toplevels = gtk_window_get_toplevels();
    g_signal_handlers_disconnect_by_data(toplevels, this);
    if (m_parts) g_signal_handlers_disconnect_by_data(adw_style_manager_get_default(), this);
    for (guint i = 0; i < g_list_model_get_n_items(toplevels); ++i) {
        GObject* window = G_OBJECT(g_list_model_get_item(toplevels, i));
        g_signal_handlers_disconnect_by_data(window, this);
        g_object_set_data(window, phaseWatchKey, nullptr);
        g_object_unref(window);
    }
    m_parts.reset();
    m_engine.reset();
    g_object_unref(m_app);
}

int BrevalonApplication::run(int argc, char** argv) {
    int status = g_application_run(G_APPLICATION(m_app), argc, argv);
    return status != 0 ? status : m_status;
}

bool BrevalonApplication::start(Options options) {
    m_options = std::move(options);
    configureInstance();
    GError* error = nullptr;
    if (!g_application_register(G_APPLICATION(m_app), nullptr, &error)) {
        std::fprintf(stderr, "brevalon: %s\n", error ? error->message : "could not register");
        g_clear_error(&error);
        return false;
    }
    g_application_activate(G_APPLICATION(m_app));
    return true;
}

std::string BrevalonApplication::applicationIdFor(const std::optional<std::filesystem::path>& profile) {
    if (!profile) return applicationId;
    std::error_code ec;
    auto absolute = std::filesystem::weakly_canonical(std::filesystem::absolute(*profile), ec);
    std::string path = ec ? std::filesystem::absolute(*profile).string() : absolute.string();
    // GLib's digest, not OpenSSL's: the name is needed before anything else, and OpenSSL's first
    // use sets up its providers and configuration (about 2 MiB of its pages) for one short hash.
    // The same SHA-256, so the name of a profile is the one earlier versions gave it.
    gchar* digest = g_compute_checksum_for_string(G_CHECKSUM_SHA256, path.data(), static_cast<gssize>(path.size()));
    std::string name = std::string(applicationId) + ".Profile_" + std::string(digest, 16);
    g_free(digest);
    return name;
}

BrevalonWindow* BrevalonApplication::window() const {
    return m_parts ? m_parts->window.get() : nullptr;
}

BrevalonApp* BrevalonApplication::app() const {
    return m_parts ? &m_parts->composition->app() : nullptr;
}

Composition* BrevalonApplication::composition() const {
    return m_parts ? m_parts->composition.get() : nullptr;
}

RootModel* BrevalonApplication::root() const {
    return m_parts ? &m_parts->composition->root() : nullptr;
}

gint BrevalonApplication::onLocalOptions(GApplication*, GVariantDict* options, gpointer data) {
    auto* self = static_cast<BrevalonApplication*>(data);
    gchar* value = nullptr;
    if (g_variant_dict_lookup(options, "profile", "^ay", &value)) {
        self->m_options.profile = std::filesystem::absolute(value);
        g_free(value);
    }
    if (g_variant_dict_lookup(options, "screenshot", "^ay", &value)) {
        self->m_options.screenshot = std::filesystem::absolute(value);
        g_free(value);
    }
    if (g_variant_dict_lookup(options, "first-frame-screenshot", "^ay", &value)) {
        self->m_options.firstFrameScreenshot = std::filesystem::absolute(value);
        g_free(value);
    }
    if (g_variant_dict_lookup(options, "today", "s", &value)) {
        self->m_options.today = LocalDate::parse(value);
        g_free(value);
    }
    self->m_options.startupReport = g_variant_dict_contains(options, "startup-report");
    self->m_options.firstFrameReport = g_variant_dict_contains(options, "first-frame-report");
    self->m_options.background = g_variant_dict_contains(options, "background");
    self->configureInstance();
    // A login start while the app already runs: the running one reminds; nothing to show.
    if (self->m_options.background && g_application_register(G_APPLICATION(self->m_app), nullptr, nullptr) &&
        g_application_get_is_remote(G_APPLICATION(self->m_app)))
        return 0;
    return -1;  // go on starting
}

// Decided before the application registers on the bus, which is where the single-instance
// rule takes hold.
void BrevalonApplication::configureInstance() {
    g_application_set_application_id(G_APPLICATION(m_app), applicationIdFor(m_options.profile).c_str());
    if (m_options.screenshot || m_options.startupReport || m_options.firstFrameScreenshot || m_options.firstFrameReport)
        g_application_set_flags(G_APPLICATION(m_app),
                                static_cast<GApplicationFlags>(G_APPLICATION_HANDLES_OPEN | G_APPLICATION_NON_UNIQUE));
}

// Only the primary instance gets here (the single-instance rule has taken hold by start-up),
// so a second one never starts a network process on the first one's data folder. The web
// context, the session and its network process come up while the toolkit starts; for a start
// with a window, the stores and the board's page load follow at once (composeBoard), before it.
void BrevalonApplication::startEngine(gpointer data) {
    auto* self = static_cast<BrevalonApplication*>(data);
    if (self->m_engine) return;
    const AppPaths& paths = self->m_paths.emplace(pathsFor(self->m_options.profile));
    if (!self->m_options.background)
        self->m_fontWarmUp = std::make_unique<FontWarmUp>(self->m_startWorker, firstFrameWords());
    if (!self->m_options.background)
        self->m_keptPicture =
            std::make_unique<KeptPictureLoader>(self->m_startWorker, paths.appDirectory() / BoardSnapshot::pictureName);
    self->m_engine = std::make_unique<BoardEngine>(paths.appDirectory() / "WebKit", paths.cacheDir / "WebKit",
                                                   self->m_environment.softwareRendering);
    self->m_engine->startNetworkProcess();
    if (!self->m_options.background) self->composeBoard();
}

void BrevalonApplication::onActivate(GApplication*, gpointer data) {
    auto* self = static_cast<BrevalonApplication*>(data);
    if (!self->window()) self->compose();
    if (std::exchange(self->m_options.background, false)) {
        // Started at login: stay without a window, unless reminders no longer want that.
        if (self->reminders() && self->reminders()->keepsRunning())
            self->keepRunningWithoutWindow(true);
        else
            self->finish(0);
        return;
    }
    self->keepRunningWithoutWindow(false);
    self->m_parts->window->present();
}

void BrevalonApplication::onOpen(GApplication*, GFile** files, gint count, const gchar*, gpointer data) {
    auto* self = static_cast<BrevalonApplication*>(data);
    if (!self->window()) self->compose();
    self->m_options.background = false;
    self->keepRunningWithoutWindow(false);
    self->m_parts->window->present();
    for (gint i = 0; i < count; ++i) {
        char* uri = g_file_get_uri(files[i]);
        if (uri) self->m_parts->composition->app().open(uri);
        g_free(uri);
    }
}

void BrevalonApplication::onShutdown(GApplication*, gpointer data) {
    auto* self = static_cast<BrevalonApplication*>(data);
    if (!self->m_parts) return;
    self->keepBoardPicture();
    self->m_parts->composition->app().quit();
}

// The picture comes from the web process, so the main loop turns until it is kept, for a short
// while at most: a web process that does not answer must not hold up the end. Runs that only
// measure or save a screenshot end as they are.
void BrevalonApplication::keepBoardPicture() {
    if (m_options.screenshot || m_options.startupReport || m_options.firstFrameScreenshot || m_options.firstFrameReport)
        return;
    if (!window() || !gtk_widget_get_mapped(GTK_WIDGET(window()->window()))) return;
    struct Wait {
        bool over = false;
        guint timer = 0;
    };
    auto wait = std::make_shared<Wait>();
    m_parts->composition->keepBoardSnapshot([wait] { wait->over = true; });
    if (wait->over) return;
    wait->timer = g_timeout_add_once(
        pictureAtEndMilliseconds,
        +[](gpointer data) {
            auto* w = static_cast<Wait*>(data);
            w->timer = 0;
            w->over = true;
        },
        wait.get());
    while (!wait->over) g_main_context_iteration(nullptr, TRUE);
    if (wait->timer) g_source_remove(wait->timer);
}

// The stores and the board's session on its web view, before the window: the page's load (and so
// its web process) starts while libadwaita starts up and the window is built.
void BrevalonApplication::composeBoard() {
    startEngine(this);
    m_parts = std::make_unique<Parts>(*m_paths, *m_engine, m_environment);
    Parts& p = *m_parts;
    p.notifier = std::make_unique<GioDesktopNotifier>(G_APPLICATION(m_app));
    p.composition = std::make_unique<Composition>(
        p.platform(),
        Composition::Values{.provisioning = Provisioning::load(p.files, p.paths.provisioningSources()),
                            .builtInBoardDirectory = builtInWebDirectory(),
                            .reminders = reminderOptions(p.files, p.paths, applicationId, m_options.profile),
                            .darkAppearance = &darkAppearance,
                            .today = m_options.today});
    p.board = WebKitBoardView::create(p.engine, p.opener);
    p.session = p.composition->makeBoardSession(p.board);
    // The session has read the appearance, so libadwaita is set up and the icon theme has its
    // last folder: its indexes are read on a worker while the window is built.
    if (!m_options.background) {
        std::vector<std::string> icons;
        for (const auto& tab : RootModel::tabItems()) icons.push_back(iconForSymbol(tab.symbol));
        m_iconWarmUp = std::make_unique<IconWarmUp>(m_startWorker, std::move(icons));
    }
}

void BrevalonApplication::compose() {
    if (!m_parts) composeBoard();
    Parts& p = *m_parts;
    Composition& c = *p.composition;

    if (m_fontWarmUp) m_fontWarmUp->install();
    m_fontWarmUp.reset();
    p.window = std::make_unique<BrevalonWindow>(
        m_app,
        BoardHostView::Context{p.queue, [&c] { return c.darkAppearance(); },
                               [this](const std::filesystem::path& file) {
                                   return m_keptPicture ? m_keptPicture->take(file) : keptPictureTexture(file);
                               },
                               std::move(p.board), std::move(p.session)},
        c.root(), c.windowState(),
        BrevalonWindow::Tabs{[&c] { return c.makeGallery(); }, c.lock(), [&c] { return c.makeSettings(); }});
    // The first look has been chosen: a picture decoded ahead and not taken is not needed.
    m_keptPicture.reset();
    m_iconWarmUp.reset();
    c.appTheme().applyAppearance();
    g_signal_connect_swapped(adw_style_manager_get_default(), "notify::dark",
                             G_CALLBACK(+[](BrevalonApplication* self) {
                                 if (self->m_parts) self->m_parts->composition->appearanceChanged();
                             }),
                             this);
    watchReminders();

    // The window's content appears once it is mapped.
    g_signal_connect_swapped(p.window->window(), "map", G_CALLBACK(+[](BrevalonApplication* self) {
                                 if (self->m_parts) self->m_parts->composition->app().firstAppearance();
                             }),
                             this);
    watchPhases();
    // Ending by signal goes through shutdown like closing the window, which saves.
    auto quitOnSignal = +[](gpointer data) -> gboolean {
        g_application_quit(G_APPLICATION(static_cast<BrevalonApplication*>(data)->m_app));
        return G_SOURCE_CONTINUE;
    };
    m_signalSources[0] = g_unix_signal_add(SIGTERM, quitOnSignal, this);
    m_signalSources[1] = g_unix_signal_add(SIGINT, quitOnSignal, this);
    releaseHeapAfterReady();
    if (m_options.screenshot || m_options.startupReport) watchForReady();
    if (m_options.firstFrameReport)
        p.window->whenFirstFramePainted([this] {
            std::printf("brevalon: first window frame %ld ms after process start\n", processAgeMilliseconds());
            std::fflush(stdout);
            if (!m_options.startupReport && !m_options.screenshot) finish(0);
        });
    if (m_options.firstFrameScreenshot)
        p.window->saveFirstFrame(*m_options.firstFrameScreenshot, [this](std::string error) {
            if (!error.empty()) std::fprintf(stderr, "brevalon: %s\n", error.c_str());
            finish(error.empty() ? 0 : 1);
        });
}

// Linux reports no phases as such: the app is active while one of its windows has the
// focus, and in the background once none has (on a phone, another app is in front). Its
// windows are the application's and every sheet or dialog whose transient-for chain ends at
// one of them: those are not registered with the application, and where the window manager
// takes the focus from the parent while a modal child has it (plain X11, several
// compositors), opening a sheet must not save, lock Settings or check for updates again.
void BrevalonApplication::watchPhases() {
    GListModel* toplevels = gtk_window_get_toplevels();
    auto added = +[](GListModel* list, guint position, guint, guint count, gpointer self) {
        for (guint i = position; i < position + count; ++i) {
            auto* window = GTK_WINDOW(g_list_model_get_item(list, i));
            watchWindowPhase(window, static_cast<BrevalonApplication*>(self));
            g_object_unref(window);
        }
    };
    added(toplevels, 0, 0, g_list_model_get_n_items(toplevels), this);
    g_signal_connect(toplevels, "items-changed", G_CALLBACK(added), this);
}

void BrevalonApplication::watchWindowPhase(GtkWindow* window, BrevalonApplication* self) {
    if (g_object_get_data(G_OBJECT(window), phaseWatchKey)) return;
    g_object_set_data(G_OBJECT(window), phaseWatchKey, self);
    g_signal_connect_swapped(window, "notify::is-active", G_CALLBACK(&BrevalonApplication::phaseMayHaveChanged), self);
    g_signal_connect_swapped(window, "hide", G_CALLBACK(&BrevalonApplication::phaseMayHaveChanged), self);
}

void BrevalonApplication::phaseMayHaveChanged(BrevalonApplication* self) {
    if (self->m_phaseTimer) g_source_remove(self->m_phaseTimer);
    self->m_phaseTimer = g_timeout_add_once(
        phaseSettleMilliseconds,
        +[](gpointer data) {
            auto* me = static_cast<BrevalonApplication*>(data);
            me->m_phaseTimer = 0;
            me->reportPhase();
        },
        self);
}

bool BrevalonApplication::isOurs(GtkWindow* window) const {
    GList* ours = gtk_application_get_windows(GTK_APPLICATION(m_app));
    // A cycle of transient parents cannot be made through GTK, but a bound costs nothing.
    for (int depth = 0; window && depth < 64; ++depth, window = gtk_window_get_transient_for(window))
        if (g_list_find(ours, window)) return true;
    return false;
}

void BrevalonApplication::reportPhase() {
    if (!m_parts) return;
    bool active = false;
    GListModel* toplevels = gtk_window_get_toplevels();
    for (guint i = 0; i < g_list_model_get_n_items(toplevels) && !active; ++i) {
        auto* window = GTK_WINDOW(g_list_model_get_item(toplevels, i));
        active = gtk_window_is_active(window) && gtk_widget_get_visible(GTK_WIDGET(window)) && isOurs(window);
        g_object_unref(window);
    }
    m_parts->composition->app().phaseChanged(active ? ScenePhase::active : ScenePhase::background);
}

// The start's buffers (the engine's and the toolkit's set-up, the style sheets, the first fonts,
// the workers' reading of the stores) are freed by "ready", but they lie between live blocks and
// in the workers' arenas, where the trim threshold never reaches: one pass gives them back, once
// the main loop has nothing else to do.
void BrevalonApplication::releaseHeapAfterReady() {
    m_heapWatch = m_parts->composition->pageMessages().listen([this](const PageMessage& message) {
        if (m_heapReleased || !std::holds_alternative<page::Ready>(message)) return;
        m_heapReleased = true;
        g_idle_add_full(
            G_PRIORITY_LOW,
            +[](gpointer) -> gboolean {
                releaseFreedHeap();
                return G_SOURCE_REMOVE;
            },
            nullptr, nullptr);
    });
}

void BrevalonApplication::watchForReady() {
    m_readyWatch = m_parts->composition->pageMessages().listen([this](const PageMessage& message) {
        if (m_readyDeadline == 0 || !std::holds_alternative<page::Ready>(message)) return;
        g_source_remove(m_readyDeadline);
        m_readyDeadline = 0;
        if (m_options.startupReport && !m_options.screenshot) {
            // Timed at "ready", printed once what the app does right after "ready" is done (the
            // heap's release, at a higher priority), so that a measure taken at the line sees
            // the memory the app keeps.
            m_readyMilliseconds = processAgeMilliseconds();
            m_readyReport = g_idle_add_full(
                G_PRIORITY_LOW + 1,
                +[](gpointer data) -> gboolean {
                    auto* self = static_cast<BrevalonApplication*>(data);
                    self->m_readyReport = 0;
                    printReady(self->m_readyMilliseconds);
                    self->finish(0);
                    return G_SOURCE_REMOVE;
                },
                this, nullptr);
            return;
        }
        if (m_options.startupReport) printReady(processAgeMilliseconds());
        m_parts->window->saveScreenshot(*m_options.screenshot, [this](std::string error) {
            if (error.empty()) {
                finish(0);
                return;
            }
            std::fprintf(stderr, "brevalon: %s\n", error.c_str());
            finish(1);
        });
    });
    m_readyDeadline = g_timeout_add_once(
        readyDeadlineSeconds * 1000,
        +[](gpointer data) {
            auto* self = static_cast<BrevalonApplication*>(data);
            self->m_readyDeadline = 0;
            std::fprintf(stderr, "brevalon: the board page did not report ready within %u seconds\n",
                         readyDeadlineSeconds);
            self->finish(1);
        },
        this);
}

// With reminders in the background, closing the window hides it and the application is held,
// so the reminders keep their time.
void BrevalonApplication::watchReminders() {
    g_signal_connect(m_parts->window->window(), "close-request",
                     G_CALLBACK(+[](GtkWindow* window, gpointer data) -> gboolean {
                         auto* self = static_cast<BrevalonApplication*>(data);
                         self->keepBoardPicture();
                         if (!self->reminders() || !self->reminders()->keepsRunning()) return FALSE;
                         gtk_widget_set_visible(GTK_WIDGET(window), FALSE);
                         self->keepRunningWithoutWindow(true);
                         return TRUE;
                     }),
                     this);
}

void BrevalonApplication::keepRunningWithoutWindow(bool hold) {
    if (hold == m_held) return;
    m_held = hold;
    if (hold)
        g_application_hold(G_APPLICATION(m_app));
    else
        g_application_release(G_APPLICATION(m_app));
}

// The application's own actions (app.*) and the keys of every shortcut, the windows' included.
void BrevalonApplication::addApplicationActions() {
    GSimpleAction* quit = g_simple_action_new("quit", nullptr);
    // Qualified: BrevalonApplication::onActivate is the application's "activate" handler.
    gtk::onActivate(quit, [app = m_app](GVariant*) { g_application_quit(G_APPLICATION(app)); });
    g_action_map_add_action(G_ACTION_MAP(m_app), G_ACTION(quit));
    g_object_unref(quit);
    for (const auto& group : keyboardShortcuts())
        for (const auto& shortcut : group.shortcuts) {
            if (shortcut.action.empty()) continue;  // the page's own key
            std::vector<const char*> accels;
            for (const auto& accel : shortcut.accelerators) accels.push_back(accel.c_str());
            accels.push_back(nullptr);
            gtk_application_set_accels_for_action(GTK_APPLICATION(m_app), shortcut.action.c_str(), accels.data());
        }
}

// Activating the reminder notice opens the board on tomorrow's homework.
void BrevalonApplication::addReminderAction() {
    GSimpleAction* action = g_simple_action_new(reminders::showTomorrowAction, nullptr);
    g_signal_connect(action, "activate", G_CALLBACK(+[](GSimpleAction*, GVariant*, gpointer data) {
                         auto* self = static_cast<BrevalonApplication*>(data);
                         if (!self->window()) self->compose();
                         self->m_options.background = false;
                         self->keepRunningWithoutWindow(false);
                         self->m_parts->window->present();
                         openBoardOnTomorrow(self->m_parts->composition->root(),
                                             self->m_parts->composition->currentBoard());
                     }),
                     this);
    g_action_map_add_action(G_ACTION_MAP(m_app), G_ACTION(action));
    g_object_unref(action);
}

ReminderScheduler* BrevalonApplication::reminders() const {
    return m_parts ? m_parts->composition->reminders().get() : nullptr;
}

void BrevalonApplication::finish(int status) {
    m_status = status;
    g_application_quit(G_APPLICATION(m_app));
}

}  // namespace brevalon::gtk
