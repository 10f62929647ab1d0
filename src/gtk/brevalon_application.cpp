/*
 * Runs the GTK application, builds the board's services and window on first activation, and turns
 * the outcome into an exit status. Command-line options are stored before activation, because
 * compose reads them to choose the data paths and to decide whether to take a screenshot. What
 * compose builds is kept in one Parts object. In screenshot mode, either the page's ready message
 * or a timeout leads to finish, which quits the main loop and leaves a status for run to return.
 */
#include "gtk/brevalon_application.h"

#include <cstdio>
#include <system_error>

#include "app/provisioning.h"
#include "base/notification_center.h"
#include "board/web_view_coordinator.h"
#include "gtk/board_engine.h"
#include "gtk/brevalon_window.h"
#include "gtk/feedback_haptics.h"
#include "gtk/gdk_pasteboard.h"
#include "gtk/gio_url_opener.h"
#include "gtk/glib_main_queue.h"
#include "gtk/system_clock.h"
#include "gtk/webkit_board_view.h"
#include "gtk/webkit_website_data.h"
#include "platform/platform.h"
#include "posix/app_paths.h"
#include "posix/json_file_settings.h"
#include "posix/posix_files.h"
#include "stores/native_store.h"

namespace brevalon::gtk {

namespace {

constexpr const char* applicationId = "com.brevalon.Brevalon";
constexpr guint readyDeadlineSeconds = 20;

// Empty when the link can't be read; the comparison in builtInBoardPage then fails and the source
// page is chosen.
std::filesystem::path runningExecutable() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : exe;
}

}  // namespace

// Everything the process shares, in the order it is made; destroyed in reverse.
struct BrevalonApplication::Parts {
    // The parameter is moved from first, so later initialisers read the member instead. They run
    // in declaration order: settings needs files, and websiteData needs the engine's session.
    explicit Parts(AppPaths p)
        : paths(std::move(p)),
          files(paths.dataRoot, paths.cacheDir),
          settings(files, paths.settingsFile()),
          engine(paths.appDirectory() / "WebKit", paths.cacheDir / "WebKit"),
          websiteData(engine.session()) {}

    AppPaths paths;
    PosixFiles files;
    JsonFileSettings settings;
    GlibMainQueue queue;
    BoardEngine engine;
    WebKitWebsiteData websiteData;
    FeedbackHaptics haptics;
    GioUrlOpener opener;
    GdkPasteboard pasteboard;
    SystemClock clock;
    std::shared_ptr<NativeStore> store;
    std::shared_ptr<WebViewCoordinator> coordinator;
    std::shared_ptr<WebKitBoardView> board;
    // Being last, it is destroyed first, ahead of the board it was given.
    std::unique_ptr<BrevalonWindow> window;
};

BrevalonApplication::BrevalonApplication()
    // One process per launch for now; a single running instance comes with opened URLs.
    : m_app(adw_application_new(applicationId, G_APPLICATION_NON_UNIQUE)) {
    static const GOptionEntry entries[] = {
        {"profile", 0, 0, G_OPTION_ARG_FILENAME, nullptr, "Keep every file of the app below DIR", "DIR"},
        {"screenshot", 0, 0, G_OPTION_ARG_FILENAME, nullptr,
         "Save the window as a PNG once the board is ready, then exit", "FILE"},
        {},
    };
    g_application_add_main_option_entries(G_APPLICATION(m_app), entries);
    g_signal_connect(m_app, "handle-local-options", G_CALLBACK(&BrevalonApplication::onLocalOptions), this);
    g_signal_connect(m_app, "activate", G_CALLBACK(&BrevalonApplication::onActivate), this);
    g_signal_connect(m_app, "shutdown", G_CALLBACK(&BrevalonApplication::onShutdown), this);
}

BrevalonApplication::~BrevalonApplication() {
    // The window was made with m_app, so the parts go before the application reference is dropped.
    m_parts.reset();
    g_object_unref(m_app);
}

// g_application_quit leaves GLib's own status at 0, so a failed screenshot reaches the caller
// through m_status. A nonzero GLib status wins.
int BrevalonApplication::run(int argc, char** argv) {
    int status = g_application_run(G_APPLICATION(m_app), argc, argv);
    return status != 0 ? status : m_status;
}

// The installed page is used only if it exists and the executable's directory is the bin reached
// by going up two levels from the data directory: /usr/share/x leads to /usr/bin. A comparison
// that fails counts as not installed.
std::filesystem::path BrevalonApplication::builtInBoardPage() {
    std::filesystem::path installed = std::filesystem::path(BREVALON_INSTALLED_DATA_DIR) / "web" / "board.html";
    std::filesystem::path installedBin = std::filesystem::path(BREVALON_INSTALLED_DATA_DIR) / ".." / ".." / "bin";
    std::error_code ec;
    bool runningInstalled = std::filesystem::equivalent(runningExecutable().parent_path(), installedBin, ec);
    if (runningInstalled && std::filesystem::exists(installed, ec)) return installed;
    return std::filesystem::path(BREVALON_SOURCE_WEB_DIR) / "board.html";
}

gint BrevalonApplication::onLocalOptions(GApplication*, GVariantDict* options, gpointer data) {
    auto* self = static_cast<BrevalonApplication*>(data);
    gchar* value = nullptr;
    if (g_variant_dict_lookup(options, "profile", "^ay", &value)) {
        self->m_profile = value;
        g_free(value);
    }
    if (g_variant_dict_lookup(options, "screenshot", "^ay", &value)) {
        // A relative name is fixed against the working directory here, before the rest of the
        // program starts.
        self->m_screenshot = std::filesystem::absolute(value);
        g_free(value);
    }
    return -1;  // go on starting
}

void BrevalonApplication::onActivate(GApplication*, gpointer data) {
    auto* self = static_cast<BrevalonApplication*>(data);
    // Activation can come more than once; only the first builds, later ones just present the same
    // window.
    if (!self->m_parts) self->compose();
    self->m_parts->window->present();
}

void BrevalonApplication::onShutdown(GApplication*, gpointer data) {
    auto* self = static_cast<BrevalonApplication*>(data);
    // The desktop equivalent of going to the background: nothing the page stored is lost.
    if (self->m_parts && self->m_parts->store) {
        self->m_parts->store->save();
        // The store outlives the parts its caches walk uses.
        self->m_parts->store->finishMeasuring();
    }
}

void BrevalonApplication::compose() {
    m_parts = std::make_unique<Parts>(m_profile ? AppPaths::forProfile(*m_profile) : AppPaths::fromEnvironment());
    Parts& p = *m_parts;
    Platform::install({.mainQueue = &p.queue,
                       .settings = &p.settings,
                       .files = &p.files,
                       .websiteData = &p.websiteData,
                       .haptics = &p.haptics,
                       .pasteboard = &p.pasteboard,
                       .urlOpener = &p.opener,
                       .clock = &p.clock});
    Provisioning::install(Provisioning::load(p.files, Provisioning::candidatePaths(p.paths)));

    p.store = NativeStore::shared();
    p.coordinator = std::make_shared<WebViewCoordinator>(p.store, p.haptics, NotificationCenter::defaultCenter());
    p.board = WebKitBoardView::create(p.engine, p.opener, p.coordinator);
    WebViewCoordinator::current = p.coordinator;
    p.window = std::make_unique<BrevalonWindow>(m_app, p.board);
    // Closing the window saves too, and returning FALSE lets GTK go on to close it. The handler
    // holds a plain pointer, not a share in the store.
    g_signal_connect_swapped(p.window->window(), "close-request", G_CALLBACK(+[](NativeStore* store) {
                                 store->save();
                                 return FALSE;
                             }),
                             p.store.get());
    // The observer is in place before the page starts loading, so an early ready message can't
    // slip past.
    if (m_screenshot) watchForScreenshot();
    p.board->loadBoard(builtInBoardPage());
}

// m_screenshotDeadline doubles as the waiting flag: nonzero while undecided, 0 once the ready
// message or the timeout has settled it, so a repeated or late ready message is ignored.
void BrevalonApplication::watchForScreenshot() {
    m_parts->board->addMessageObserver([this](const Json& body) {
        if (m_screenshotDeadline == 0 || body.value("type", "") != "ready") return;
        // Cancelled before saving starts, so the deadline covers only the wait for the page and
        // not a slow save.
        g_source_remove(m_screenshotDeadline);
        m_screenshotDeadline = 0;
        m_parts->window->saveScreenshot(*m_screenshot, [this](std::string error) {
            if (error.empty()) {
                finish(0);
                return;
            }
            std::fprintf(stderr, "brevalon: %s\n", error.c_str());
            finish(1);
        });
    });
    m_screenshotDeadline = g_timeout_add_once(
        readyDeadlineSeconds * 1000,
        +[](gpointer data) {
            auto* self = static_cast<BrevalonApplication*>(data);
            // A once-only source is removed by GLib after this call, so its id is just cleared.
            self->m_screenshotDeadline = 0;
            std::fprintf(stderr, "brevalon: the board page did not report ready within %u seconds; no screenshot\n",
                         readyDeadlineSeconds);
            self->finish(1);
        },
        this);
}

// Quitting still emits shutdown, so the store is saved before run returns, whatever the status.
void BrevalonApplication::finish(int status) {
    m_status = status;
    g_application_quit(G_APPLICATION(m_app));
}

}  // namespace brevalon::gtk
