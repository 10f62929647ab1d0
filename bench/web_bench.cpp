// Figures that need the real engine or the real network, each run interleaved with its floor:
//   roundtrip: page → shell → page "storeGet" through the real coordinator, against a bare
//              handler that answers every message with the same reply script;
//   hotupdate: checkForUpdate to "hotUpdateApplied" over HTTPS from nginx on 127.0.0.1, against
//              curl fetching the same three files.
// Prints one JSON object per figure on stdout; bench/run.sh turns them into the table.
#include <adwaita.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "base/crypto.h"
#include "base/ed25519.h"
#include "base/json.h"
#include "base/notification_center.h"
#include "board/web_view_coordinator.h"
#include "fakes/memory_settings.h"
#include "fakes/temp_files.h"
#include "gtk/glib_main_queue.h"
#include "gtk/soup_http.h"
#include "https_servers.h"
#include "stores/native_store.h"
#include "update/hot_update.h"
#include "web_harness.h"

extern char** environ;

using namespace brevalon;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

double percentile(std::vector<double> values, double p) {
    std::sort(values.begin(), values.end());
    auto index = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(index, values.size() - 1)];
}

void writeFile(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// The page side of the round trip: `count` storeGet messages one after the other, each
// timed from postMessage to the reply arriving in the page.
const char* roundTripPage = R"(<!doctype html><meta charset="utf-8"><title>rt</title><script>
window.__brevalonStoreResult = function (key, value) { if (window.__answer) window.__answer(value); };
window.__roundTrips = async function (count) {
  const times = [];
  for (let i = 0; i < count; i++) {
    const t0 = performance.now();
    await new Promise(function (resolve) {
      window.__answer = resolve;
      window.webkit.messageHandlers.brevalon.postMessage({ type: 'storeGet', key: 'bench' });
    });
    times.push(performance.now() - t0);
  }
  return times;
};
</script><body>round trips</body>)";

const Json smallObject = Json{{"subject", "数学"}, {"done", false}, {"items", Json::array({1, 2, 3})}};

struct Evaluation {
    bool done = false;
    std::optional<Json> value;
};

std::optional<Json> evaluateIn(WebKitWebView* view, const std::string& body) {
    Evaluation evaluation;
    webkit_web_view_call_async_javascript_function(
        view, body.c_str(), static_cast<gssize>(body.size()), nullptr, nullptr, nullptr, nullptr,
        +[](GObject* source, GAsyncResult* result, gpointer data) {
            auto* e = static_cast<Evaluation*>(data);
            e->done = true;
            JSCValue* value =
                webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, nullptr);
            if (!value) return;
            if (char* text = jsc_value_to_json(value, 0)) {
                if (auto parsed = parseJson(text)) e->value = *parsed;
                g_free(text);
            }
            g_object_unref(value);
        },
        &evaluation);
    testing::WebHarness::spinUntil([&] { return evaluation.done; }, std::chrono::seconds(120));
    return evaluation.value;
}

// performance.now() in the page is coarsened to whole milliseconds, too coarse for a trip of
// a fraction of one. The page posts its next message as soon as the reply arrives, so the time
// between two messages reaching the shell is one whole round trip: that is what is sampled,
// with the shell's clock.
std::vector<Clock::time_point> arrivals;

std::vector<double> intervals() {
    std::vector<double> out;
    for (std::size_t i = 1; i < arrivals.size(); ++i)
        out.push_back(std::chrono::duration<double, std::milli>(arrivals[i] - arrivals[i - 1]).count());
    return out;
}

// The engine's own floor: a plain web view whose handler answers with a fixed script.
struct FloorView {
    std::string reply;
    WebKitUserContentManager* messages = webkit_user_content_manager_new();
    WebKitWebView* view = nullptr;
    GtkWindow* window = GTK_WINDOW(gtk_window_new());

    explicit FloorView(std::string replyScript) : reply(std::move(replyScript)) {
        webkit_user_content_manager_register_script_message_handler(messages, "brevalon", nullptr);
        g_signal_connect(messages, "script-message-received::brevalon",
                         G_CALLBACK(+[](WebKitUserContentManager*, JSCValue*, gpointer self) {
                             auto* floor = static_cast<FloorView*>(self);
                             arrivals.push_back(Clock::now());
                             webkit_web_view_evaluate_javascript(floor->view, floor->reply.c_str(),
                                                                 static_cast<gssize>(floor->reply.size()), nullptr,
                                                                 nullptr, nullptr, nullptr, nullptr);
                         }),
                         this);
        WebKitSettings* settings = webkit_settings_new();
        if (gtk::WebKitBoardView::softwareRendering())
            webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
        view = WEBKIT_WEB_VIEW(
            g_object_new(WEBKIT_TYPE_WEB_VIEW, "user-content-manager", messages, "settings", settings, nullptr));
        g_object_unref(settings);
        gtk_window_set_default_size(window, 400, 760);
        gtk_window_set_child(window, GTK_WIDGET(view));
        gtk_window_present(window);
        bool loaded = false;
        gulong handler = g_signal_connect(view, "load-changed",
                                          G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer flag) {
                                              if (event == WEBKIT_LOAD_FINISHED) *static_cast<bool*>(flag) = true;
                                          }),
                                          &loaded);
        webkit_web_view_load_html(view, roundTripPage, "https://floor.invalid/");
        testing::WebHarness::spinUntil([&] { return loaded; });
        g_signal_handler_disconnect(view, handler);
    }
};

void roundTrip(int batches, int perBatch) {
    testing::WebHarness harness;
    harness.store->set(smallObject, "bench");
    if (!harness.load(harness.writeBoardFile("rt.html", roundTripPage))) std::abort();
    FloorView floor(WebViewCoordinator::storeResultScript("bench", *harness.store->jsonText("bench")));
    // Ours is stamped once the coordinator has answered, the floor before it answers: each
    // at the same point of every cycle, so the intervals are whole cycles either way.
    harness.view->addMessageObserver([](const Json&) { arrivals.push_back(Clock::now()); });

    std::string call = "return await window.__roundTrips(" + std::to_string(perBatch) + ");";
    std::vector<double> ours, floors;
    evaluateIn(harness.view->webView(), "return await window.__roundTrips(50);");  // warm both up
    evaluateIn(floor.view, "return await window.__roundTrips(50);");
    for (int b = 0; b < batches; ++b) {
        // Alternate which goes first, so neither always follows the other.
        for (int side = 0; side < 2; ++side) {
            bool oursNow = (side == 0) == (b % 2 == 0);
            arrivals.clear();
            if (!evaluateIn(oursNow ? harness.view->webView() : floor.view, call)) std::abort();
            auto times = intervals();
            if (times.size() != static_cast<std::size_t>(perBatch - 1)) std::abort();
            auto& into = oursNow ? ours : floors;
            into.insert(into.end(), times.begin(), times.end());
        }
    }
    gtk_window_destroy(floor.window);
    for (auto [name, p] : {std::pair{"roundtrip_p50", 0.5}, std::pair{"roundtrip_p99", 0.99}})
        std::printf("{\"row\":\"%s\",\"ours\":%.4f,\"floor\":%.4f,\"unit\":\"ms\",\"samples\":%zu}\n", name,
                    percentile(ours, p), percentile(floors, p), ours.size());
    std::fflush(stdout);
}

// curl with the test CA, fetching the manifest, the page and the configuration into dir.
double curlOnce(const std::string& origin, const fs::path& caFile, const fs::path& dir) {
    std::vector<std::string> argv = {"curl",
                                     "-sS",
                                     "--fail",
                                     "--cacert",
                                     caFile.string(),
                                     "-o",
                                     (dir / "version.json").string(),
                                     origin + "/hot/stable/version.json",
                                     "-o",
                                     (dir / "version.json.sig").string(),
                                     origin + "/hot/stable/version.json.sig",
                                     "-o",
                                     (dir / "board.html").string(),
                                     origin + "/hot/stable/board.html",
                                     "-o",
                                     (dir / "config.json").string(),
                                     origin + "/hot/stable/config.json"};
    std::vector<char*> args;
    for (auto& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    auto start = Clock::now();
    pid_t pid = 0;
    if (posix_spawnp(&pid, "curl", nullptr, nullptr, args.data(), environ) != 0) std::abort();
    int status = 0;
    waitpid(pid, &status, 0);
    double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::abort();
    return ms;
}

void hotUpdate(int runs) {
    fakes::TempFiles files;
    testing_support::TestCA ca(files.root() / "tls", "brevalon-bench");
    setenv("BREVALON_CA_FILE", ca.caFile.c_str(), 1);
    fs::path www = files.root() / "www";
    std::string page =
        "<!doctype html><meta charset=\"utf-8\"><title>岫文</title><script>window.__brevalon = {};</script>";
    std::mt19937 random(11);
    while (page.size() < 2 * 1024 * 1024) page += "<p>作业 " + std::to_string(random()) + " homework line</p>\n";
    writeFile(www / "hot" / "stable" / "board.html", page);
    const std::string config = R"({"subjects":["语文","数学","英语"]})";
    writeFile(www / "hot" / "stable" / "config.json", config);
    // A release as the publisher signs it: the digests of both files in the signed manifest.
    auto hex = [](std::string_view bytes) {
        Digest256 digest = sha256(bytes);
        return lowerHex(digest);
    };
    const std::string manifest =
        R"({"version":"1.2.0","notes":"更好的作业板","publishedAt":"2025-03-01","board":"board.html","config":"config.json",)"
        R"("boardSHA256":")" +
        hex(page) + R"(","configSHA256":")" + hex(config) + R"("})";
    auto keys = ed25519::generate().value();
    writeFile(www / "hot" / "stable" / "version.json", manifest);
    writeFile(www / "hot" / "stable" / "version.json.sig", ed25519::sign(keys.privatePem, manifest).value());
    testing_support::Nginx nginx(files.root() / "nginx", www, ca);

    gtk::GlibMainQueue queue;
    NotificationCenter center;
    std::vector<double> ours, floors;
    for (int i = 0; i < runs + 1; ++i) {
        // Each side starts cold: a fresh engine and transport, nothing applied yet.
        fakes::MemorySettings settings;
        fs::remove_all(files.appDirectory() / "hot");
        gtk::SoupHttp http;
        HotUpdate::Options options{.baseURL = nginx.origin() + "/hot/", .builtInBoardDirectory = files.root() / "web"};
        options.updatePublicKey = keys.publicBase64;
        auto engine = HotUpdate::create({settings, files, http, queue, center}, options);
        bool applied = false;
        auto subscription =
            center.addObserver(notifications::hotUpdateApplied, [&](const NotificationObject&) { applied = true; });
        auto curlDir = files.root() / "curl";
        fs::create_directories(curlDir);
        auto oursOnce = [&] {
            auto start = Clock::now();
            engine->checkForUpdate();
            if (!testing_support::spinUntil([&] { return applied; }, 60)) std::abort();
            return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        };
        double a = 0, b = 0;
        if (i % 2 == 0) {
            a = oursOnce();
            b = curlOnce(nginx.origin(), ca.caFile, curlDir);
        } else {
            b = curlOnce(nginx.origin(), ca.caFile, curlDir);
            a = oursOnce();
        }
        if (files.read(files.appDirectory() / "hot" / "board.html") != page) std::abort();
        if (i == 0) continue;  // the first round warms nginx and the page cache
        ours.push_back(a);
        floors.push_back(b);
    }
    // How much of ours is the durable write of the page alone (curl does not sync).
    std::vector<double> writes;
    for (int i = 0; i < 7; ++i) {
        auto start = Clock::now();
        files.writeAtomic(files.root() / "durable-page.html", page);
        writes.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::printf(
        "{\"row\":\"hotupdate\",\"ours\":%.3f,\"floor\":%.3f,\"unit\":\"ms\",\"samples\":%zu,"
        "\"pageWrite\":%.3f}\n",
        percentile(ours, 0.5), percentile(floors, 0.5), ours.size(), percentile(writes, 0.5));
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    adw_init();
    std::string which = argc > 1 ? argv[1] : "all";
    if (which == "all" || which == "roundtrip") roundTrip(10, 200);
    if (which == "all" || which == "hotupdate") hotUpdate(15);
    return 0;
}
