// Figures that need the real engine or the real network, each run interleaved with its floor:
//   roundtrip: page → shell → page "storeGet" through the real coordinator, against a bare
//              handler that answers every message with the same reply script;
//   hotupdate: checkForUpdate to "hotUpdateApplied" over HTTPS from nginx on 127.0.0.1, against
//              curl fetching the same four files;
//   bigset:    the longest the main thread is blocked by one "storeSet" of 1, 8 and 64 MiB
//              (until the value is on disk), against a bare handler that takes the same
//              messages and does nothing (the engine's own delivery), and what each step of
//              taking it costs when run one after the other on the main thread.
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
#include "base/script_json.h"
#include "base/utc_time.h"
#include "board/web_view_coordinator.h"
#include "fakes/fake_website_data.h"
#include "fakes/memory_settings.h"
#include "fakes/temp_files.h"
#include "gtk/backends/glib_main_queue.h"
#include "gtk/backends/launch_environment.h"
#include "gtk/backends/soup_http.h"
#include "gtk/backends/system_clock.h"
#include "https_servers.h"
#include "posix/thread_worker.h"
#include "stores/native_store.h"
#include "update/hot_update.h"
#include "update/update_trust.h"
#include "web_harness.h"

extern char** environ;

using namespace brevalon;
namespace fs = std::filesystem;
using SteadyClock = std::chrono::steady_clock;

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
std::vector<SteadyClock::time_point> arrivals;

std::vector<double> intervals() {
    std::vector<double> out;
    for (std::size_t i = 1; i < arrivals.size(); ++i)
        out.push_back(std::chrono::duration<double, std::milli>(arrivals[i] - arrivals[i - 1]).count());
    return out;
}

// A plain web view, outside any board host, filling `window` and showing `html` once loaded:
// what the floors measure against.
WebKitWebView* plainView(WebKitUserContentManager* messages, GtkWindow* window, const char* html, const char* uri) {
    WebKitSettings* settings = webkit_settings_new();
    if (gtk::LaunchEnvironment::read().softwareRendering)
        webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    auto* view = WEBKIT_WEB_VIEW(
        g_object_new(WEBKIT_TYPE_WEB_VIEW, "user-content-manager", messages, "settings", settings, nullptr));
    g_object_unref(settings);
    gtk_window_set_default_size(window, 400, 760);
    gtk_window_set_child(window, GTK_WIDGET(view));
    gtk_window_present(window);
    bool loaded = false;
    gulong handler =
        g_signal_connect(view, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer flag) {
                             if (event == WEBKIT_LOAD_FINISHED) *static_cast<bool*>(flag) = true;
                         }),
                         &loaded);
    webkit_web_view_load_html(view, html, uri);
    testing::WebHarness::spinUntil([&] { return loaded; });
    g_signal_handler_disconnect(view, handler);
    return view;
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
                             arrivals.push_back(SteadyClock::now());
                             webkit_web_view_evaluate_javascript(floor->view, floor->reply.c_str(),
                                                                 static_cast<gssize>(floor->reply.size()), nullptr,
                                                                 nullptr, nullptr, nullptr, nullptr);
                         }),
                         this);
        view = plainView(messages, window, roundTripPage, "https://floor.invalid/");
    }
};

void roundTrip(int batches, int perBatch) {
    testing::WebHarness harness;
    harness.store->set(smallObject, "bench");
    if (!harness.load(harness.writeBoardFile("rt.html", roundTripPage))) std::abort();
    FloorView floor(WebViewCoordinator::storeResultScript("bench", *harness.store->jsonText("bench")));
    // Ours is stamped once the coordinator has answered, the floor before it answers: each
    // at the same point of every cycle, so the intervals are whole cycles either way.
    harness.observers.push_back([](const Json&) { arrivals.push_back(SteadyClock::now()); });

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

// curl with the test CA, fetching the manifest, its signature, the page and the configuration into dir.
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
    auto start = SteadyClock::now();
    pid_t pid = 0;
    if (posix_spawnp(&pid, "curl", nullptr, nullptr, args.data(), environ) != 0) std::abort();
    int status = 0;
    waitpid(pid, &status, 0);
    double ms = std::chrono::duration<double, std::milli>(SteadyClock::now() - start).count();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::abort();
    return ms;
}

void hotUpdate(int runs) {
    fakes::TempFiles files;
    testing_support::TestCA ca(files.root() / "tls", "brevalon-bench");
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
        hex(page) + R"(","configSHA256":")" + hex(config) + R"(","channel":"stable","sequence":1,"expires":")" +
        formatUtcTimestamp(std::chrono::duration_cast<std::chrono::seconds>(
                               std::chrono::system_clock::now().time_since_epoch() + std::chrono::days(90))
                               .count())
            .value() +
        R"("})";
    auto keys = ed25519::generate().value();
    writeFile(www / "hot" / "stable" / "version.json", manifest);
    writeFile(www / "hot" / "stable" / "version.json.sig", ed25519::sign(keys.privatePem, manifest).value());
    testing_support::Nginx nginx(files.root() / "nginx", www, ca);

    gtk::GlibMainQueue queue;
    ThreadWorker worker;
    NotificationCenter center;
    std::vector<double> ours, floors;
    for (int i = 0; i < runs + 1; ++i) {
        // Each side starts cold: a fresh engine and transport, nothing applied yet.
        fakes::MemorySettings settings;
        fs::remove_all(files.appDirectory() / "hot");
        gtk::SoupHttp http{files, ca.caFile};
        HotUpdate::Options options{.baseURL = nginx.origin() + "/hot/", .builtInBoardDirectory = files.root() / "web"};
        gtk::SystemClock wallClock;
        UpdateTrust trust(settings, wallClock, {true, {keys.publicBase64}});
        auto engine = HotUpdate::create({settings, files, http, queue, center, trust}, options);
        bool applied = false;
        auto subscription =
            center.addObserver(notifications::hotUpdateApplied, [&](const NotificationObject&) { applied = true; });
        auto curlDir = files.root() / "curl";
        fs::create_directories(curlDir);
        auto oursOnce = [&] {
            auto start = SteadyClock::now();
            engine->checkForUpdate();
            if (!testing_support::spinUntil([&] { return applied; }, 60)) std::abort();
            return std::chrono::duration<double, std::milli>(SteadyClock::now() - start).count();
        };
        double a = 0, b = 0;
        if (i % 2 == 0) {
            a = oursOnce();
            b = curlOnce(nginx.origin(), ca.caFile, curlDir);
        } else {
            b = curlOnce(nginx.origin(), ca.caFile, curlDir);
            a = oursOnce();
        }
        if (files.read(engine->boardPageURL()) != page) std::abort();
        if (i == 0) continue;  // the first round warms nginx and the page cache
        ours.push_back(a);
        floors.push_back(b);
    }
    // How much of ours is the durable write of the page alone (curl does not sync).
    std::vector<double> writes;
    for (int i = 0; i < 7; ++i) {
        auto start = SteadyClock::now();
        if (!files.writeAtomic(files.root() / "durable-page.html", page)) std::abort();
        writes.push_back(std::chrono::duration<double, std::milli>(SteadyClock::now() - start).count());
    }
    // Every round too, for the spread: the rounds alternate, so each pair ran under the same load.
    auto list = [](const std::vector<double>& values) {
        std::string text;
        for (double v : values) text += (text.empty() ? "" : ",") + std::to_string(v);
        return "[" + text + "]";
    };
    std::printf(
        "{\"row\":\"hotupdate\",\"ours\":%.3f,\"floor\":%.3f,\"unit\":\"ms\",\"samples\":%zu,"
        "\"pageWrite\":%.3f,\"oursRuns\":%s,\"floorRuns\":%s}\n",
        percentile(ours, 0.5), percentile(floors, 0.5), ours.size(), percentile(writes, 0.5), list(ours).c_str(),
        list(floors).c_str());
    std::fflush(stdout);
}

// The page side of the big "storeSet": a board of homework items whose JSON text is `bytes`
// long (UTF-8), posted as one value, then a small "storeSet" that must land after it. Posted as
// JSON text in UTF-8 bytes, as the board page does where the shell says it reads them, or as
// objects.
const char* bigSetPage = R"(<!doctype html><meta charset="utf-8"><title>big</title><script>
window.__bigSet = function (bytes, run, asText) {
  const line = '数学作业：完成练习册第十二页到第十五页，订正错题并背诵公式。'.repeat(10);
  const encoder = new TextEncoder();
  const items = [];
  let size = 2;
  for (let i = 0; size < bytes; i++) {
    const item = { id: 'item-' + run + '-' + i, subject: '数学', done: i % 3 === 0, text: line };
    size += encoder.encode(JSON.stringify(item)).length + 1;
    items.push(item);
  }
  const h = window.webkit.messageHandlers.brevalon;
  // As the board page posts text: in pieces of 262144 UTF-16 units, each but the last in an array.
  const postText = (text) => {
    let at = 0;
    while (text.length - at > 262144) {
      let end = at + 262144;
      const c = text.charCodeAt(end - 1);
      if (c >= 0xD800 && c <= 0xDBFF) end--;
      h.postMessage([text.slice(at, end)]);
      at = end;
    }
    h.postMessage(at ? text.slice(at) : text);
  };
  const post = (msg) => asText ? postText(JSON.stringify(msg)) : h.postMessage(msg);
  post({ type: 'storeSet', key: 'big', value: items });
  post({ type: 'storeSet', key: 'after', value: { run: run } });
  return items.length;
};
</script><body>big</body>)";

// Runs the main context until done() and gives the longest time between two ticks of a 1 ms
// high-priority timer meanwhile: how long the main thread was away at most.
double longestBlock(const std::function<void()>& start, const std::function<bool()>& done) {
    struct Watch {
        SteadyClock::time_point last = SteadyClock::now();
        double longest = 0;
    } watch;
    guint timer = g_timeout_add_full(
        G_PRIORITY_HIGH, 1,
        +[](gpointer data) -> gboolean {
            auto* w = static_cast<Watch*>(data);
            auto now = SteadyClock::now();
            w->longest = std::max(w->longest, std::chrono::duration<double, std::milli>(now - w->last).count());
            w->last = now;
            return G_SOURCE_CONTINUE;
        },
        &watch, nullptr);
    start();
    if (!testing::WebHarness::spinUntil(done, std::chrono::seconds(120))) std::abort();
    // One more tick, so a block at the very end is counted too.
    auto ticks = watch.last;
    testing::WebHarness::spinUntil([&] { return watch.last != ticks; });
    g_source_remove(timer);
    return watch.longest;
}

// The steps as one synchronous run on the main thread, each timed: the engine's JSON text of
// the message, its parse, the store's set and a save of the store.
struct Steps {
    std::vector<double> toJson, parse, set, save;
};

struct StepsView {
    Steps steps;
    fakes::TempFiles files;
    gtk::GlibMainQueue queue;
    ThreadWorker worker;
    std::unique_ptr<fakes::FakeWebsiteData> websiteData = std::make_unique<fakes::FakeWebsiteData>(queue);
    std::shared_ptr<NativeStore> store = NativeStore::create(files, queue, worker, *websiteData);
    WebKitUserContentManager* messages = webkit_user_content_manager_new();
    WebKitWebView* view = nullptr;
    GtkWindow* window = GTK_WINDOW(gtk_window_new());

    StepsView() {
        webkit_user_content_manager_register_script_message_handler(messages, "brevalon", nullptr);
        g_signal_connect(messages, "script-message-received::brevalon",
                         G_CALLBACK(+[](WebKitUserContentManager*, JSCValue* value, gpointer self) {
                             static_cast<StepsView*>(self)->receive(value);
                         }),
                         this);
        view = plainView(messages, window, bigSetPage, "https://steps.invalid/");
    }
    ~StepsView() { gtk_window_destroy(window); }

    // Takes messages and does nothing with them: what the engine alone costs the main thread.
    bool bare = false;
    int storeSets = 0;

    void receive(JSCValue* value) {
        if (!jsc_value_is_array(value)) ++storeSets;  // a message's last piece, or a whole one
        if (bare) return;
        auto since = [](SteadyClock::time_point start) {
            return std::chrono::duration<double, std::milli>(SteadyClock::now() - start).count();
        };
        auto start = SteadyClock::now();
        char* text = jsc_value_to_json(value, 0);
        std::string_view json(text);
        bool big = json.size() > 1024;
        if (big) steps.toJson.push_back(since(start));
        start = SteadyClock::now();
        auto body = WebViewCoordinator::readMessage(json);
        if (big) steps.parse.push_back(since(start));
        g_free(text);
        if (!body) std::abort();
        start = SteadyClock::now();
        store->set(std::move((*body)["value"]), (*body)["key"].get<std::string>());
        if (big) steps.set.push_back(since(start));
        if (!big) return;
        start = SteadyClock::now();
        store->save();
        steps.save.push_back(since(start));
    }
};

void bigSet(const std::vector<int>& sizesMiB, int runs) {
    for (int mib : sizesMiB) {
        // Just under the bridge's cap for the largest: the message is the value and a little more.
        std::size_t bytes = (std::size_t(mib) << 20) - (mib == 64 ? 4096 : 0);
        std::vector<double> blocked, durable, floor, objectFloor;
        Steps steps;
        for (int run = 0; run < runs; ++run) {
            {
                testing::WebHarness harness;
                harness.recordBodies = false;
                if (!harness.load(harness.writeBoardFile("big.html", bigSetPage))) std::abort();
                // The first message stores the board, the second replaces it, as each edit does.
                for (int round = 0; round < 2; ++round) {
                    int id = run * 2 + round;
                    SteadyClock::time_point posted;
                    auto landed = [&] {
                        const auto& kv = harness.store->kv();
                        auto after = kv.find("after");
                        return after != kv.end() && after->second->value("run", -1) == id && !harness.store->dirty();
                    };
                    blocked.push_back(longestBlock(
                        [&] {
                            // As the board page posts: as text when the shell says it reads text.
                            std::string call = "window.__bigSet(" + std::to_string(bytes) + ", " + std::to_string(id) +
                                               ", window.__brevalonTextMessages === true);";
                            posted = SteadyClock::now();
                            webkit_web_view_evaluate_javascript(harness.view->webView(), call.c_str(),
                                                                static_cast<gssize>(call.size()), nullptr, nullptr,
                                                                nullptr, nullptr, nullptr);
                        },
                        landed));
                    durable.push_back(std::chrono::duration<double, std::milli>(SteadyClock::now() - posted).count());
                }
                if (harness.messageCount("storeSet") != 4) std::abort();
            }
            // The floor: the engine's delivery of the same text to a handler that does nothing;
            // and, to show what posting text saves, of the same value posted as objects.
            for (auto [asText, into] : {std::pair{true, &floor}, std::pair{false, &objectFloor}}) {
                StepsView bareView;
                bareView.bare = true;
                into->push_back(longestBlock(
                    [&] {
                        std::string call = "window.__bigSet(" + std::to_string(bytes) + ", " + std::to_string(run) +
                                           (asText ? ", true);" : ", false);");
                        webkit_web_view_evaluate_javascript(bareView.view, call.c_str(),
                                                            static_cast<gssize>(call.size()), nullptr, nullptr, nullptr,
                                                            nullptr, nullptr);
                    },
                    [&] { return bareView.storeSets == 2; }));
            }
            StepsView view;
            std::string call =
                "return window.__bigSet(" + std::to_string(bytes) + ", " + std::to_string(run) + ", false);";
            if (!testing::WebHarness::evaluateIn(view.view, call, std::chrono::seconds(120))) std::abort();
            if (!testing::WebHarness::spinUntil([&] { return view.steps.save.size() == 1; }, std::chrono::seconds(120)))
                std::abort();
            for (auto [from, to] :
                 {std::pair{&view.steps.toJson, &steps.toJson}, std::pair{&view.steps.parse, &steps.parse},
                  std::pair{&view.steps.set, &steps.set}, std::pair{&view.steps.save, &steps.save}})
                to->insert(to->end(), from->begin(), from->end());
        }
        std::printf(
            "{\"row\":\"bigset%d\",\"ours\":%.2f,\"min\":%.2f,\"max\":%.2f,\"floor\":%.2f,\"unit\":\"ms\","
            "\"samples\":%zu,\"objectFloor\":%.2f,"
            "\"durable\":%.1f,\"toJson\":%.1f,\"parse\":%.1f,\"set\":%.1f,\"save\":%.1f}\n",
            mib, percentile(blocked, 0.5), percentile(blocked, 0), percentile(blocked, 1), percentile(floor, 0.5),
            blocked.size(), percentile(objectFloor, 0.5), percentile(durable, 0.5), percentile(steps.toJson, 0.5),
            percentile(steps.parse, 0.5), percentile(steps.set, 0.5), percentile(steps.save, 0.5));
        std::fflush(stdout);
    }
}

}  // namespace

int main(int argc, char** argv) {
    adw_init();
    std::string which = argc > 1 ? argv[1] : "all";
    if (which == "all" || which == "roundtrip") roundTrip(10, 200);
    if (which == "all" || which == "hotupdate") hotUpdate(15);
    // bigset [RUNS [MIB...]]: fewer runs or sizes for a quick look.
    if (which == "all" || which == "bigset") {
        int runs = argc > 2 ? std::atoi(argv[2]) : 5;
        std::vector<int> sizes;
        for (int i = 3; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
        if (sizes.empty()) sizes = {1, 8, 64};
        bigSet(sizes, runs);
    }
    return 0;
}
