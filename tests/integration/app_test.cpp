#include <gtest/gtest.h>

#include <gtk/gtk.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "app/brevalon_app.h"
#include "app/root_model.h"
#include "app_runner.h"
#include "app_test.h"
#include "base/json.h"
#include "base/notification_center.h"
#include "board/board_session.h"
#include "board/web_view_coordinator.h"
#include "gtk/backends/gdk_pasteboard.h"
#include "gtk/backends/webkit_board_view.h"
#include "gtk/windows/board_host_view.h"
#include "gtk/windows/brevalon_application.h"
#include "gtk/windows/brevalon_window.h"
#include "load_requests.h"
#include "posix/posix_files.h"
#include "stores/subject_store.h"
#include "test_paths.h"
#include "themes/bridge/bridge_receiver.h"
#include "themes/library/theme_library.h"
#include "themes/pack/theme_bridge_crypto.h"
#include "themes/pack/theme_pack_codec.h"
#include "update/hot_release.h"
#include "web_harness.h"

using brevalon::testing::AppRun;
using brevalon::testing::AppTest;
using brevalon::testing::appTestSecret;
using brevalon::testing::loadRequests;
using brevalon::testing::makeTempDirectory;
using brevalon::testing::runApp;
using brevalon::testing::WebHarness;
using namespace brevalon;
using namespace std::chrono_literals;

TEST_F(AppTest, PageReadyGetsTheConfigurationWithTheSubjects) {
    start();
    ASSERT_TRUE(waitFor("ready", 1));
    EXPECT_EQ(composed().currentBoard().coordinator(), window().host().session()->coordinator());

    // Catch what the next load receives; a hot update announcement reloads the page.
    addProbe();
    std::size_t before = count("ready");
    composed().center().post(notifications::hotUpdateApplied, std::string("1.0.1"));
    ASSERT_TRUE(waitFor("ready", before + 1));
    auto configs = WebHarness::evaluateIn(page(), "return window.__probeConfigs || [];");
    ASSERT_TRUE(configs && configs->is_array() && !configs->empty()) << (configs ? configs->dump() : "nothing");
    Json subjects = Json::array();
    for (const auto& s : composed().subjects().subjects()) subjects.push_back(s);
    EXPECT_FALSE(subjects.empty());
    EXPECT_EQ((*configs)[0]["subjects"], subjects);
}

TEST_F(AppTest, HotUpdateAppliedReloadsTheHotPage) {
    // A release an earlier run applied.
    PosixFiles files(profile / "data", profile / "cache");
    HotRelease release(files, profile / "data" / "Brevalon" / "hot");
    release.load("stable", std::nullopt, std::nullopt);
    auto folder = release.stage(
        "<!doctype html><title>hot-1.2.0</title><script>window.__brevalon = {};"
        "addEventListener('load', function () {"
        "webkit.messageHandlers.brevalon.postMessage({type: 'ready'}); });</script>",
        std::string("{}"));
    ASSERT_TRUE(folder);
    ASSERT_TRUE(release.commit(HotRelease::Record{"stable", {"1.2.0", folder.value(), true}, std::nullopt}));

    start();
    ASSERT_TRUE(waitFor("ready", 1));
    std::size_t before = count("ready");
    composed().center().post(notifications::hotUpdateApplied, std::string("1.2.0"));
    ASSERT_TRUE(waitFor("ready", before + 1));
    auto title = WebHarness::evaluateIn(page(), "return document.title;");
    ASSERT_TRUE(title);
    EXPECT_EQ(*title, "hot-1.2.0");
}

// Every navigation any board view starts, from the moment it is installed.
struct NavigationCounter {
    NavigationCounter() {
        // Signals are registered when a class is initialised. Holding a class reference makes the
        // lookup below work even before the first web view exists.
        viewClass = g_type_class_ref(WEBKIT_TYPE_WEB_VIEW);
        signal = g_signal_lookup("load-changed", WEBKIT_TYPE_WEB_VIEW);
        // Detail 0 takes the signal without a detail filter, and the hook sees emissions from any
        // instance of the class. It keeps a pointer to started, so the counter must stay at one
        // address while the hook is installed.
        hook = g_signal_add_emission_hook(
            signal, 0,
            +[](GSignalInvocationHint*, guint count, const GValue* values, gpointer data) -> gboolean {
                // values[0] is the emitting view and values[1] the load event. A load goes on to
                // emit committed and finished too; counting just the started event gives one per
                // navigation.
                if (count > 1 && g_value_get_enum(&values[1]) == WEBKIT_LOAD_STARTED) ++*static_cast<int*>(data);
                // TRUE keeps the hook installed; FALSE would drop it after the first emission, and
                // later navigations would go uncounted.
                return TRUE;
            },
            &started, nullptr);
    }
    ~NavigationCounter() {
        // The hook goes first, while the class is still referenced and started is still alive.
        g_signal_remove_emission_hook(signal, hook);
        g_type_class_unref(viewClass);
    }
    int started = 0;
    gpointer viewClass;
    guint signal;
    gulong hook;
};

// One load of the page at start, one more on a hot update. Loads are counted as the app asks
// for them, so a second load at start shows even when it replaces the first before the web
// process began that one; the hot update's page saying "ready" is the sign that whatever else
// was asked for by then has been counted.
TEST_F(AppTest, LoadsThePageOnceAtStartAndAgainOnAHotUpdate) {
    const int before = loadRequests();
    start();
    ASSERT_TRUE(waitFor("ready", 1));
    EXPECT_EQ(loadRequests() - before, 1) << "loads asked for at start";

    composed().center().post(notifications::hotUpdateApplied, std::string("1.0.1"));
    ASSERT_TRUE(waitFor("ready", 2));
    EXPECT_EQ(loadRequests() - before, 2) << "loads asked for at start and on the hot update";
    EXPECT_EQ(count("ready"), 2u);
}

// Full-screen mode moves the one web view: the page is not loaded again, and what the user was
// doing is still there. The page is told of the mode whoever changed it.
TEST_F(AppTest, FullscreenKeepsThePageAsItIsAndTheTab) {
    NavigationCounter navigations;
    start();
    ASSERT_TRUE(waitFor("ready", 1));
    WebKitWebView* tabPage = page();
    app->root()->setTab(RootModel::settings);
    // An item marked done, a search, a subject filter, the list scrolled down, and text typed in the
    // add field (then the field left, so that Ctrl+Z is the board's and not the field's).
    ASSERT_TRUE(WebHarness::evaluateIn(page(), R"(
        window.__brevalon.addBatch(Array.from({length: 24}, (_, i) =>
            ({subject: '数学', text: '练习册第 ' + (i + 5) + ' 页', due: null})));
        document.querySelector('.item .check').click();
        const search = document.getElementById('search');
        search.value = '练习'; search.dispatchEvent(new Event('input', {bubbles: true}));
        const filter = document.getElementById('filter-subject');
        filter.value = '数学'; filter.dispatchEvent(new Event('change', {bubbles: true}));
        document.getElementById('add-text').value = '背课文';
        document.activeElement && document.activeElement.blur();
        window.scrollTo(0, 400);
        return true;)"));
    auto scrolled = [&] {
        auto y = WebHarness::evaluateIn(page(), "return window.scrollY;");
        return y && y->is_number() ? y->get<double>() : -1;
    };
    ASSERT_GT(scrolled(), 0) << "the list is long enough to scroll";
    auto doneMarks = [&] {
        auto n = WebHarness::evaluateIn(page(), "return document.querySelectorAll('.item.done').length;");
        return n && n->is_number_integer() ? n->get<int>() : -1;
    };
    ASSERT_EQ(doneMarks(), 1);
    std::size_t readyBefore = count("ready");

    postFromPage("{type: 'fullscreen', on: true}");
    ASSERT_TRUE(WebHarness::spinUntil([&] { return window().showsFullscreen(); }, 10s));
    EXPECT_EQ(page(), tabPage) << "the same web view, moved";
    EXPECT_FALSE(window().host().tabsShown()) << "no tabs in full-screen mode";
    EXPECT_EQ(composed().currentBoard().coordinator(), window().host().session()->coordinator());
    ASSERT_TRUE(WebHarness::spinUntil(
        [&] {
            auto on = WebHarness::evaluateIn(page(), "return document.documentElement.classList.contains('focus');");
            return on && *on == Json(true);
        },
        10s));
    EXPECT_EQ(WebHarness::evaluateIn(page(), "return document.getElementById('add-text').value;"), Json("背课文"));
    EXPECT_EQ(WebHarness::evaluateIn(page(), "return document.getElementById('search').value;"), Json("练习"));
    EXPECT_EQ(WebHarness::evaluateIn(page(), "return document.getElementById('filter-subject').value;"), Json("数学"));
    EXPECT_GT(scrolled(), 0) << "the list is not back at its top";
    ASSERT_TRUE(WebHarness::evaluateIn(page(), R"(
        document.body.dispatchEvent(new KeyboardEvent('keydown', {key: 'z', ctrlKey: true, bubbles: true}));
        return true;)"));
    EXPECT_EQ(doneMarks(), 0) << "Ctrl+Z undoes the mark made before full-screen";
    EXPECT_EQ(WebHarness::evaluateIn(page(), "return document.getElementById('add-text').value;"), Json("背课文"));

    // Left by the window's own key, not the page's button: the page follows all the same.
    app->root()->setFullscreen(false);
    ASSERT_TRUE(WebHarness::spinUntil([&] { return !window().showsFullscreen(); }, 10s));
    EXPECT_EQ(page(), tabPage);
    EXPECT_TRUE(window().host().tabsShown());
    EXPECT_EQ(app->root()->tab(), RootModel::settings);
    ASSERT_TRUE(WebHarness::spinUntil(
        [&] {
            auto on = WebHarness::evaluateIn(page(), "return document.documentElement.classList.contains('focus');");
            return on && *on == Json(false);
        },
        10s));
    EXPECT_EQ(count("ready"), readyBefore) << "the page did not load again";
    EXPECT_EQ(navigations.started, 1);
}

TEST_F(AppTest, SharedTextIsCopiedAndTheToastSaysSo) {
    start();
    ASSERT_TRUE(waitFor("ready", 1));
    postFromPage("{type: 'share', text: '数学：练习册第 12 页'}");
    EXPECT_TRUE(window().host().toastShown());
    EXPECT_EQ(window().host().toastText(), "已复制，可粘贴分享");
    char* text = nullptr;
    gdk_clipboard_read_text_async(
        gdk_display_get_clipboard(gdk_display_get_default()), nullptr,
        +[](GObject* source, GAsyncResult* result, gpointer data) {
            *static_cast<char**>(data) = gdk_clipboard_read_text_finish(GDK_CLIPBOARD(source), result, nullptr);
            if (!*static_cast<char**>(data)) *static_cast<char**>(data) = g_strdup("");
        },
        &text);
    ASSERT_TRUE(WebHarness::spinUntil([&] { return text != nullptr; }, 10s));
    EXPECT_STREQ(text, "数学：练习册第 12 页");
    g_free(text);
}

TEST_F(AppTest, BridgeUrlOnASecondCommandLineImportsIntoTheRunningInstance) {
    start();
    ASSERT_TRUE(waitFor("ready", 1));

    ThemePack pack{"it-pack", "青瓷", "绘岚", "", 1, "2026-12-01", {{"--blue", "#1E5CC4"}}, {}, "", ""};
    pack.signature = ThemeBridgeCrypto::sign(ThemePackCodec::canonicalString(pack), appTestSecret);
    auto ts = static_cast<std::int64_t>(std::time(nullptr));
    std::string envelope = compactJson(Json{{"scheme", "brevalon-themepack-v1"},
                                            {"nonce", "it-nonce-1"},
                                            {"ts", ts},
                                            {"pack", Json::parse(ThemePackCodec::encode(pack, true).value())}});
    GBytes* bytes = g_bytes_new(envelope.data(), envelope.size());
    GdkContentProvider* provider = gdk_content_provider_new_for_bytes(
        gtk::GdkPasteboard::mimeTypeFor(BridgeReceiver::envelopeType).c_str(), bytes);
    g_bytes_unref(bytes);
    gdk_clipboard_set_content(gdk_display_get_clipboard(gdk_display_get_default()), provider);
    g_object_unref(provider);

    std::string url = "brevalon://bridge?nonce=it-nonce-1&ts=" + std::to_string(ts);
    AppRun second = runApp({"--profile", profile.string(), url});
    ASSERT_TRUE(second.done);
    EXPECT_EQ(second.status, 0);

    ASSERT_TRUE(WebHarness::spinUntil([&] { return !composed().library().packs().empty(); }, 20s))
        << composed().library().lastMessage();
    EXPECT_EQ(composed().library().packs()[0].id, "it-pack");
    EXPECT_EQ(composed().library().lastMessage(), "已从绘岚导入「青瓷」");
    EXPECT_TRUE(window().host().toastShown());
    EXPECT_EQ(window().host().toastText(), "已从绘岚导入「青瓷」");
}

// A profile's instance is named after its folder, the same way in every version: a running
// instance must be found by the next version's second command line, or two would share one
// data folder.
TEST(AppProfileName, IsTheFoldersShortDigestInEveryVersion) {
    EXPECT_EQ(gtk::BrevalonApplication::applicationIdFor(std::nullopt), "com.brevalon.Brevalon");
    EXPECT_EQ(gtk::BrevalonApplication::applicationIdFor("/nonexistent-brevalon/a/../b"),
              "com.brevalon.Brevalon.Profile_9366a42f6542407d");
}

TEST(AppStartupReport, PrintsMillisecondsToReady) {
    auto base = makeTempDirectory();
    const auto launched = std::chrono::steady_clock::now();
    AppRun run = runApp({"--profile", (base / "profile").string(), "--startup-report"});
    const auto lived =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - launched);
    ASSERT_TRUE(run.done);
    EXPECT_EQ(run.status, 0);
    std::smatch match;
    ASSERT_TRUE(std::regex_search(run.out, match, std::regex(R"((\d+) ms)"))) << run.out;
    long ms = std::stol(match[1]);
    // From the process's start to the page's "ready": within the time the process lived, which
    // a figure in other units or from another origin (the boot, the epoch) is not.
    EXPECT_GT(ms, 0);
    EXPECT_LE(ms, lived.count()) << run.out;
    std::filesystem::remove_all(base);
}

// Opening and closing the app's own sheet is not going to the background, even where the
// parent window loses the focus to it (plain X11 without a window manager, as here): no save,
// no lock of Settings, no new update check — the phase stays active throughout.
TEST_F(AppTest, OwnSheetOpeningAndClosingStaysActive) {
    start();
    ASSERT_TRUE(waitFor("ready", 1));
    GtkWindow* main = window().window();
    gtk_window_present(main);
    ASSERT_TRUE(WebHarness::spinUntil([&] { return gtk_window_is_active(main) && !app->phaseSettling(); }, 10s));
    ASSERT_EQ(app->app()->phase(), ScenePhase::active);

    std::set<ScenePhase> phases;
    auto watchFor = [&](std::chrono::milliseconds time, const std::function<bool()>& until) {
        return WebHarness::spinUntil(
            [&] {
                phases.insert(app->app()->phase());
                return until();
            },
            time);
    };
    composed().center().post(notifications::hotUpdateAutoApplied, TextMap{{"version", "1.0.2"}, {"notes", "修正"}});
    ASSERT_TRUE(watchFor(10s, [&] {
        auto* sheet = window().updateSheetWindow();
        return sheet && gtk_window_is_active(sheet);
    }));
    EXPECT_FALSE(gtk_window_is_active(main)) << "the parent keeps the focus here; the case is not shown";
    ASSERT_TRUE(watchFor(10s, [&] { return !app->phaseSettling(); })) << "the parent's lost focus is judged";

    // Closing it: without a window manager nobody hands the focus back, so do what one would.
    gtk_window_close(window().updateSheetWindow());
    gtk_window_present(main);
    ASSERT_TRUE(watchFor(
        10s, [&] { return !window().updateSheetWindow() && gtk_window_is_active(main) && !app->phaseSettling(); }));
    EXPECT_EQ(phases, std::set<ScenePhase>{ScenePhase::active});
}

// A real SIGTERM to the real app, right after a "storeSet" and before its debounced save:
// the value is on disk when the process has ended.
TEST_F(AppTest, SigtermRightAfterAStoreSetKeepsTheValue) {
    // A board page of its own in the hot directory: it stores one value, then says so.
    auto hot = profile / "data" / "Brevalon" / "hot";
    // Written before the process is launched, so the hot page is already there for its first load.
    std::filesystem::create_directories(hot);
    // The time in microseconds makes the stored value particular to this run.
    const std::string nonce = std::to_string(g_get_real_time());
    std::ofstream(hot / "board.html")
        << "<!doctype html><meta charset=utf-8><script>window.__brevalon = {version: 'probe'};"
           "const h = window.webkit.messageHandlers.brevalon; h.postMessage({type: 'ready'});"
           "h.postMessage({type: 'storeSet', key: 'probe', value: {nonce: '"
        << nonce << "'}}); h.postMessage({type: 'error', message: 'stored'});</script>";

    const char* argv[] = {BREVALON_APP_BINARY, "--profile", profile.c_str(), nullptr};
    GError* error = nullptr;
    GSubprocess* process = g_subprocess_newv(argv, G_SUBPROCESS_FLAGS_STDERR_PIPE, &error);
    ASSERT_TRUE(process) << error->message;
    // Reads the child's stderr line by line, with one read pending at a time. Each callback
    // handles its line and asks for the next through the same pointer, so the reader has to stay
    // in place until the stream ends.
    struct Reader {
        GDataInputStream* in;
        bool stored = false, ended = false;
        std::string seen;
        void next() {
            g_data_input_stream_read_line_async(
                in, G_PRIORITY_DEFAULT, nullptr,
                +[](GObject* source, GAsyncResult* result, gpointer data) {
                    auto* r = static_cast<Reader*>(data);
                    char* line =
                        g_data_input_stream_read_line_finish(G_DATA_INPUT_STREAM(source), result, nullptr, nullptr);
                    // Null means end of stream or a read error. Either way no further read is
                    // started, and ended releases the waits below.
                    if (!line) {
                        r->ended = true;
                        return;
                    }
                    r->seen += std::string(line) + "\n";
                    // The page posts 'stored' after its storeSet, so seeing this line means the
                    // earlier message has already gone through the same handler.
                    if (std::string(line) == "web error: stored") r->stored = true;
                    g_free(line);
                    r->next();
                },
                this);
        }
    } reader{g_data_input_stream_new(g_subprocess_get_stderr_pipe(process)), false, false, {}};
    reader.next();

    auto file = profile / "data" / "Brevalon" / "nativestore.json";
    // Stops on either flag, so a child that dies early does not use up the 60 seconds; the second
    // test of stored then tells the two outcomes apart.
    bool inTime = WebHarness::spinUntil([&] { return reader.stored || reader.ended; }, 60s) && reader.stored;
    // Looked up before the signal is sent. Afterwards the file is expected to exist and could not
    // show which save wrote it.
    bool savedAlready = std::filesystem::exists(file);
    // Sent before the assertion on inTime, so a failed wait does not leave the child without its
    // signal.
    g_subprocess_send_signal(process, SIGTERM);
    ASSERT_TRUE(inTime) << reader.seen;
    EXPECT_FALSE(savedAlready) << "the debounced save came first: the signal was not sent in time";
    ASSERT_TRUE(WebHarness::spinUntil([&] { return reader.ended; }, 30s)) << "still running after SIGTERM";
    // The closed stderr says the process is going; this wait collects its status, which the next
    // check needs.
    ASSERT_TRUE(g_subprocess_wait(process, nullptr, nullptr));
    EXPECT_TRUE(g_subprocess_get_if_exited(process)) << "ended by the signal, not by quitting";
    g_object_unref(reader.in);
    g_object_unref(process);

    // Opened only after the process has ended, so no write can still be under way.
    std::ifstream in(file);
    auto saved = parseJson(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    ASSERT_TRUE(saved) << reader.seen;
    // A missing key gives the null default, which differs from the expected object and fails with
    // the whole store printed.
    EXPECT_EQ(saved->value("probe", Json()), (Json{{"nonce", nonce}})) << saved->dump();
}
