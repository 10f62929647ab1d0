// Starts of a downloaded board page judged with the real engine: a real web view and its web
// process, the real board session and update engine, releases on real files. The web process is
// paused, starved, hung and killed from here, as a busy or broken device would do to it.
#include <gtest/gtest.h>

#include <gtk/gtk.h>
#include <signal.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "base/notification_center.h"
#include "board/board_session.h"
#include "board/current_board.h"
#include "board/page_messages.h"
#include "fakes/fake_website_data.h"
#include "fakes/fixed_clock.h"
#include "fakes/memory_settings.h"
#include "fakes/recording_haptics.h"
#include "fakes/recording_url_opener.h"
#include "fakes/scripted_http.h"
#include "fakes/temp_files.h"
#include "gtk/backends/board_engine.h"
#include "gtk/backends/glib_main_queue.h"
#include "gtk/backends/launch_environment.h"
#include "gtk/backends/webkit_board_view.h"
#include "posix/thread_worker.h"
#include "stores/native_store.h"
#include "update/hot_release.h"
#include "update/hot_update.h"
#include "update/update_trust.h"
#include "web_harness.h"
#include "widget_lookup.h"

using namespace brevalon;
using brevalon::testing::WebHarness;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

// A board page named by its title. It posts "ready" on load, after `workMs` of script work.
std::string goodPage(const std::string& title, int workMs = 0) {
    return "<!doctype html><title>" + title +
           "</title><script>window.__brevalon = {};"
           "addEventListener('load', function () {"
           "  var end = Date.now() + " +
           std::to_string(workMs) +
           "; while (Date.now() < end) {}"
           "  webkit.messageHandlers.brevalon.postMessage({type: 'ready'});"
           "});</script>";
}
const std::string silentPage = "<!doctype html><title>silent</title><script>window.__brevalon = {};</script>";
const std::string spinningPage =
    "<!doctype html><title>spinning</title><script>window.__brevalon = {}; for (;;) {}</script>";

// A process's name (comm) and parent, from /proc.
bool readStat(pid_t pid, std::string& comm, pid_t& parent) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    auto open = text.find('('), close = text.rfind(')');
    if (open == std::string::npos || close == std::string::npos) return false;
    comm = text.substr(open + 1, close - open - 1);
    char state = 0;
    return std::sscanf(text.c_str() + close + 1, " %c %d", &state, &parent) == 2;
}

// The web processes this test process started (the engine starts them inside a sandbox, so
// they are grandchildren or further down).
std::vector<pid_t> webProcesses() {
    std::vector<pid_t> found;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        auto name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        pid_t pid = std::stoi(name), parent = 0;
        std::string comm;
        if (!readStat(pid, comm, parent) || comm.rfind("WebKitWebProces", 0) != 0) continue;
        std::string ancestor;
        for (int depth = 0; depth < 8 && parent > 1; ++depth) {
            if (parent == ::getpid()) {
                found.push_back(pid);
                break;
            }
            if (!readStat(parent, ancestor, parent)) break;
        }
    }
    return found;
}

void signalAll(int signal) {
    for (pid_t pid : webProcesses()) ::kill(pid, signal);
}

// One start of the app's board: a session on a fresh web view, on the files and settings that
// survive from one start to the next.
class BoardStart : public ::testing::Test {
protected:
    BoardStart() {
        fs::create_directories(builtIn);
        std::ofstream(builtIn / "board.html") << goodPage("built-in");
        std::ofstream(builtIn / "config.json") << "{}";
        engine = std::make_unique<gtk::BoardEngine>(files.root() / "webkit-data", files.root() / "webkit-cache",
                                                    gtk::LaunchEnvironment::read().softwareRendering);
        websiteData = std::make_unique<fakes::FakeWebsiteData>(queue);
        store = NativeStore::create(files, queue, worker, *websiteData);
        for (const char* name : {notifications::hotUpdateRolledBack, notifications::boardRestart})
            subscriptions.push_back(
                center.addObserver(name, [this, name](const NotificationObject&) { posted.push_back(name); }));
        subscriptions.push_back(messages.listen([this](const PageMessage& message) {
            if (std::holds_alternative<page::Ready>(message)) ++readies;
        }));
    }
    ~BoardStart() override {
        stop();
        signalAll(SIGCONT);
    }

    // Releases put in place as earlier runs would have left them: 1.0.0 (started before) and the
    // new one after it.
    void install(const std::string& newPage) {
        HotRelease release(files, hot);
        release.load("stable", std::nullopt, std::nullopt);
        auto before = release.stage(goodPage("v1"), std::string("{}"));
        auto fresh = release.stage(newPage, std::string("{}"));
        ASSERT_TRUE(before && fresh);
        ASSERT_TRUE(release.commit(HotRelease::Record{
            "stable", {"2.0.0", fresh.value(), false}, HotRelease::Entry{"1.0.0", before.value(), true}}));
    }
    void start(HotUpdate::Options options = {}) {
        options.baseURL = "https://updates.test/";
        options.builtInBoardDirectory = builtIn;
        hotUpdate = HotUpdate::create({settings, files, http, queue, center, trust}, options);
        view = gtk::WebKitBoardView::create(*engine, opener);
        window = GTK_WINDOW(gtk_window_new());
        gtk_window_set_default_size(window, 400, 600);
        gtk_window_set_child(window, view->widget());
        gtk_window_present(window);
        session = BoardSession::create({.queue = queue,
                                        .worker = worker,
                                        .center = center,
                                        .board = board,
                                        .hot = *hotUpdate,
                                        .haptics = haptics,
                                        .store = store,
                                        .answers = {},
                                        .activePackJson = [] { return std::optional<std::string>(); },
                                        .messages = messages,
                                        .snapshot = nullptr},
                                       view);
    }
    void stop() {
        session.reset();
        if (window) gtk_window_destroy(window);
        window = nullptr;
        view.reset();
        hotUpdate.reset();
    }
    std::string title() {
        auto shown = WebHarness::evaluateIn(view->webView(), "return document.title;", 10s);
        return shown && shown->is_string() ? shown->get<std::string>() : "";
    }
    bool waitForReady(std::size_t count, std::chrono::milliseconds limit = 60s) {
        return WebHarness::spinUntil([&] { return readies >= count; }, limit);
    }

    fakes::TempFiles files;
    fs::path builtIn = files.root() / "web";
    fs::path hot = files.appDirectory() / "hot";
    gtk::GlibMainQueue queue;
    ThreadWorker worker;
    fakes::MemorySettings settings;
    fakes::ScriptedHttp http{queue};
    fakes::RecordingHaptics haptics;
    fakes::RecordingUrlOpener opener;
    NotificationCenter center;
    CurrentBoard board{queue};
    PageMessages messages;
    fakes::FixedClock clock;
    UpdateTrust trust{settings, clock, {}};
    std::unique_ptr<gtk::BoardEngine> engine;
    std::unique_ptr<fakes::FakeWebsiteData> websiteData;
    std::shared_ptr<NativeStore> store;
    std::shared_ptr<HotUpdate> hotUpdate;
    std::shared_ptr<gtk::WebKitBoardView> view;
    std::shared_ptr<BoardSession> session;
    GtkWindow* window = nullptr;
    std::vector<Subscription> subscriptions;
    std::vector<std::string> posted;
    std::size_t readies = 0;
};

}  // namespace

TEST_F(BoardStart, AGoodNewPageWhoseWebProcessIsPausedIsNeitherRolledBackNorBlocked) {
    install(goodPage("v2"));
    start();
    // Paused as soon as it exists, before it could load the page, for longer than the page's
    // time limit: a phone busy elsewhere, or waking from sleep.
    ASSERT_TRUE(WebHarness::spinUntil([] { return !webProcesses().empty(); }, 20s));
    signalAll(SIGSTOP);
    WebHarness::spinUntil([] { return false; }, 15s);
    signalAll(SIGCONT);
    ASSERT_TRUE(waitForReady(1));
    EXPECT_EQ(title(), "v2");
    EXPECT_TRUE(posted.empty());
    EXPECT_TRUE(hotUpdate->blockedVersions().empty());
    EXPECT_EQ(hotUpdate->localVersion(), "2.0.0");
    EXPECT_FALSE(fs::exists(hot / "watch.json")) << "started: nothing is held against it";
}

TEST_F(BoardStart, AGoodNewPageStarvedOfTheProcessorStillStarts) {
    install(goodPage("v2", 400));
    start();
    ASSERT_TRUE(WebHarness::spinUntil([] { return !webProcesses().empty(); }, 20s));
    // The web process gets a tenth of the time it asks for until the page is ready: 20 ms to
    // run, 180 ms stopped.
    struct Duty {
        bool running = true;
        guint source = 0;
        static gboolean flip(gpointer data) {
            auto* duty = static_cast<Duty*>(data);
            signalAll(duty->running ? SIGSTOP : SIGCONT);
            duty->running = !duty->running;
            duty->source = g_timeout_add(duty->running ? 20 : 180, &Duty::flip, duty);
            return G_SOURCE_REMOVE;
        }
    } duty;
    duty.source = g_timeout_add(20, &Duty::flip, &duty);
    bool ready = waitForReady(1, 90s);
    g_source_remove(duty.source);
    signalAll(SIGCONT);
    ASSERT_TRUE(ready);
    EXPECT_EQ(title(), "v2");
    EXPECT_TRUE(posted.empty());
    EXPECT_TRUE(hotUpdate->blockedVersions().empty());
}

TEST_F(BoardStart, APageThatSpinsForEverGivesWayToThePageBeforeItInAFreshProcess) {
    install(spinningPage);
    HotUpdate::Options options;
    // The rule, not the default's length, is under test here.
    options.hangLimit = 8s;
    options.loadTimeLimit = 8s;
    start(options);
    ASSERT_TRUE(WebHarness::spinUntil([] { return !webProcesses().empty(); }, 20s));
    auto spinning = webProcesses();
    ASSERT_TRUE(waitForReady(1, 90s)) << "the page before it came up";
    EXPECT_EQ(title(), "v1");
    EXPECT_EQ(posted, std::vector<std::string>{notifications::hotUpdateRolledBack});
    EXPECT_EQ(hotUpdate->status(), "v2.0.0 本次未能启动，已暂时换回上一版本");
    for (pid_t pid : spinning) EXPECT_NE(::kill(pid, 0), 0) << "the spinning process was ended";
    EXPECT_TRUE(hotUpdate->blockedVersions().empty()) << "one failed start does not disown a release";
}

TEST_F(BoardStart, APageThatNeverPostsReadyGivesWayAtOnceAndIsBlockedAtTheNextStart) {
    install(silentPage);
    start();
    ASSERT_TRUE(waitForReady(1, 60s));
    EXPECT_EQ(title(), "v1");
    EXPECT_EQ(hotUpdate->localVersion(), "2.0.0");
    EXPECT_TRUE(hotUpdate->blockedVersions().empty());

    stop();
    start();
    ASSERT_TRUE(waitForReady(2, 60s));
    EXPECT_EQ(title(), "v1");
    EXPECT_EQ(hotUpdate->localVersion(), "1.0.0");
    EXPECT_EQ(hotUpdate->status(), "已回退：v2.0.0 未能启动，已恢复上一版本");
    EXPECT_EQ(hotUpdate->blockedVersions(), std::vector<std::string>{"2.0.0"});
}

TEST_F(BoardStart, AWebProcessThatDiesAfterReadyIsStartedAgainWithThePage) {
    install(goodPage("v2"));
    start();
    ASSERT_TRUE(waitForReady(1));
    auto before = webProcesses();
    ASSERT_FALSE(before.empty());
    signalAll(SIGKILL);
    ASSERT_TRUE(waitForReady(2));
    EXPECT_EQ(title(), "v2");
    EXPECT_EQ(posted, std::vector<std::string>{notifications::boardRestart});
    EXPECT_TRUE(hotUpdate->blockedVersions().empty());
}

// A page that, after "ready", stops answering: its script runs for ever from the first tap on.
// (A web process paused from outside, SIGSTOP, will not do: this engine never calls a stopped
// process unresponsive, taps or not.)
std::string pageThatHangsWhenTapped(const std::string& title) {
    return "<!doctype html><title>" + title +
           "</title><script>window.__brevalon = {};"
           "addEventListener('load', function () {"
           "  webkit.messageHandlers.brevalon.postMessage({type: 'ready'});"
           "  document.addEventListener('mousedown', function () { for (;;) {} });"
           "});</script>";
}

// A user tapping the board once a second, until the source is removed.
static guint tapEverySecond(GtkWindow* window) {
    return g_timeout_add(
        1000,
        +[](gpointer data) -> gboolean {
            brevalon::testing::tapMiddleOf(static_cast<GtkWindow*>(data));
            return G_SOURCE_CONTINUE;
        },
        window);
}

TEST_F(BoardStart, APageThatStopsAnsweringAfterReadyIsLoadedAgainInAFreshProcess) {
    install(pageThatHangsWhenTapped("v2"));
    HotUpdate::Options options;
    // The rule, not the default's length, is under test here.
    options.hangLimit = 5s;
    start(options);
    ASSERT_TRUE(waitForReady(1));
    auto hung = webProcesses();
    ASSERT_FALSE(hung.empty());
    // The user taps the board, once a second: the first tap hangs the page, the next ones are
    // what the engine finds unanswered.
    guint taps = tapEverySecond(window);
    bool replaced = waitForReady(2, 60s);
    g_source_remove(taps);
    ASSERT_TRUE(replaced);
    EXPECT_EQ(title(), "v2");
    EXPECT_EQ(posted, std::vector<std::string>{notifications::boardRestart});
    for (pid_t pid : hung) EXPECT_NE(::kill(pid, 0), 0) << "the hung process was ended";
    EXPECT_TRUE(hotUpdate->blockedVersions().empty());
    EXPECT_EQ(hotUpdate->localVersion(), "2.0.0");
}

TEST_F(BoardStart, APageThatKeepsHangingAfterReadyIsAFailedStart) {
    install(pageThatHangsWhenTapped("v2"));
    HotUpdate::Options options;
    options.hangLimit = 5s;
    start(options);
    ASSERT_TRUE(waitForReady(1));
    guint taps = tapEverySecond(window);
    // Loaded again each time it hangs, a few times; then the page before it, which answers.
    const std::size_t loads = HotUpdate::restartsPerStart + 1;
    bool fellBack = WebHarness::spinUntil([&] { return readies > loads; }, 150s);
    g_source_remove(taps);
    ASSERT_TRUE(fellBack);
    EXPECT_EQ(title(), "v1");
    std::vector<std::string> expected(HotUpdate::restartsPerStart, notifications::boardRestart);
    expected.push_back(notifications::hotUpdateRolledBack);
    EXPECT_EQ(posted, expected);
    EXPECT_EQ(hotUpdate->status(), "v2.0.0 本次未能启动，已暂时换回上一版本");
    EXPECT_TRUE(hotUpdate->blockedVersions().empty()) << "one failed start does not disown a release";
}
