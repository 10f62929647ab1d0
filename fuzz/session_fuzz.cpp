// A whole board session driven as its web view would drive it: page messages (any text, whole
// or in pieces), the engine's reports of loads, silences and crashes, time passing, hot updates
// that reload the page, boards made anew (as full-screen does) and starts of the app cut short.
// Each input begins from a state on disk a user's machine may be in: the built-in page, a new
// release over one that started before, a release that started, or a new one whose last start
// ended under watch. Whatever comes, the process goes on, nothing leaks, a message never draws
// more than its answers, and the page the engine names is always one that is on disk.
#include <fuzzer/FuzzedDataProvider.h>

#include <fcntl.h>
#include <unistd.h>

#include "base/notification_center.h"
#include "board/board_session.h"
#include "board/current_board.h"
#include "board/page_messages.h"
#include "fakes/fake_website_data.h"
#include "fakes/fixed_clock.h"
#include "fakes/manual_main_queue.h"
#include "fakes/memory_settings.h"
#include "fakes/recording_haptics.h"
#include "fakes/recording_web_view.h"
#include "fakes/scripted_http.h"
#include "fakes/temp_files.h"
#include "fuzz_check.h"
#include "posix/thread_worker.h"
#include "stores/native_store.h"
#include "update/hot_update.h"
#include "update/update_trust.h"

using namespace brevalon;
namespace fs = std::filesystem;

namespace {

const std::string base = "https://updates.test";

std::string page(const std::string& title) {
    return "<!doctype html><title>" + title + "</title><script>window.__brevalon = {};</script>";
}

// The world is made once: making files and a store per input would cost more than the input.
// The engine and its settings are made anew for each start, as the app makes them.
struct World {
    fakes::TempFiles files;
    fs::path builtIn = files.root() / "web";
    fs::path hotDir = files.appDirectory() / "hot";
    fakes::ManualMainQueue queue;
    ThreadWorker worker;
    fakes::FakeWebsiteData websiteData{queue};
    fakes::RecordingHaptics haptics;
    fakes::ScriptedHttp http{queue};
    NotificationCenter center;
    CurrentBoard board{queue};
    PageMessages messages;
    std::shared_ptr<NativeStore> store = NativeStore::create(files, queue, worker, websiteData);
    fakes::FixedClock clock;
    std::unique_ptr<fakes::MemorySettings> settings;
    std::unique_ptr<UpdateTrust> trust;
    std::shared_ptr<HotUpdate> hot;
    int releases = 0;

    World() {
        files.put(builtIn / HotRelease::pageName, page("built-in"));
        files.put(builtIn / HotRelease::configName, "{}");
    }

    // What an earlier run left on disk: 0 nothing downloaded, 1 a new release over one that
    // started, 2 a release that started, 3 a new release whose last start ended under watch
    // (after 0 or 1 failed starts before it). Written plainly: the engine's own writes are what
    // is under test, and this is the most frequent work of the target.
    void leaveOnDisk(int state, int failedBefore) {
        (void)files.removeAll(hotDir);
        settings = std::make_unique<fakes::MemorySettings>();
        if (state == 0) return;
        for (const char* folder : {"release-before", "release-fresh"}) {
            files.put(hotDir / folder / HotRelease::pageName, page(folder));
            files.put(hotDir / folder / HotRelease::configName, "{}");
        }
        HotRelease::Record record{
            "stable", {"2.0.0", "release-fresh", state == 2}, HotRelease::Entry{"1.0.0", "release-before", true}};
        files.put(hotDir / HotRelease::recordName, compactJson(HotRelease::encode(record)));
        if (state == 3) {
            Json marker{{"version", "2.0.0"}, {"failedStarts", failedBefore}, {"underWatch", true}};
            files.put(hotDir / "watch.json", compactJson(marker));
        }
    }

    // A start of the app on what is on disk and in the settings now.
    void startEngine() {
        hot.reset();
        trust = std::make_unique<UpdateTrust>(*settings, clock, UpdateKeys{});
        hot = HotUpdate::create({*settings, files, http, queue, center, *trust},
                                {.baseURL = base + "/", .builtInBoardDirectory = builtIn});
    }

    std::shared_ptr<BoardSession> makeSession(std::shared_ptr<fakes::RecordingWebView> view) {
        return BoardSession::create({.queue = queue,
                                     .worker = worker,
                                     .center = center,
                                     .board = board,
                                     .hot = *hot,
                                     .haptics = haptics,
                                     .store = store,
                                     .answers = {[](WebView& v) { v.evaluateScript("config"); }, [] {}},
                                     .activePackJson = [] { return std::optional<std::string>(); },
                                     .messages = messages,
                                     .snapshot = nullptr},
                                    std::move(view));
    }

    // The server offers a newer release; the check fetches and applies it, which reloads the page.
    void offerRelease() {
        std::string version = "3.0." + std::to_string(++releases);
        Json manifest{{"version", version}, {"board", "board.html"}, {"config", "config.json"}};
        http.routeBody(base + "/stable/version.json", compactJson(manifest));
        http.routeBody(base + "/stable/board.html", page("v" + version));
        http.routeBody(base + "/stable/config.json", "{}");
        hot->checkForUpdate();
    }

    // The engine names a page that is there to load.
    void checkPage() const { FUZZ_CHECK(files.exists(hot->boardPageURL())); }
    // The release record on disk reads, and the version the engine reports is the one it gives.
    void checkRecord() const {
        checkPage();
        auto text = files.read(hotDir / HotRelease::recordName);
        if (!text) return;
        auto json = parseJson(*text);
        FUZZ_CHECK(json);
        auto record = HotRelease::decode(*json);
        FUZZ_CHECK(record);
        FUZZ_CHECK(record->current.version == hot->localVersion());
    }
};

// The page's "error" messages are written to standard error; keep the run's output readable.
struct QuietErrors {
    QuietErrors() {
        std::fflush(stderr);
        saved = ::dup(2);
        int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 2);
        ::close(null);
    }
    ~QuietErrors() {
        std::fflush(stderr);
        ::dup2(saved, 2);
        ::close(saved);
    }
    int saved;
};

// A message text the way the page posts one: an object, its JSON text, or that text in pieces.
std::vector<std::string> postings(FuzzedDataProvider& input) {
    std::string text = input.ConsumeRandomLengthString(4096);
    switch (input.ConsumeIntegralInRange(0, 2)) {
        case 0:
            return {text};
        case 1:
            return {compactJson(Json(text))};
        default: {
            std::vector<std::string> pieces;
            std::size_t cut = input.ConsumeIntegralInRange<std::size_t>(0, text.size());
            pieces.push_back(compactJson(Json::array({text.substr(0, cut)})));
            pieces.push_back(compactJson(Json(text.substr(cut))));
            return pieces;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    static World* world = new World;
    World& w = *world;
    QuietErrors quiet;
    FuzzedDataProvider input(data, size);

    int state = input.ConsumeIntegralInRange(0, 3);
    w.leaveOnDisk(state, input.ConsumeIntegralInRange(0, 1));
    w.startEngine();
    auto view = std::make_shared<fakes::RecordingWebView>();
    auto session = w.makeSession(view);
    FUZZ_CHECK(view->loads.size() == 1);
    w.checkRecord();

    // Applies and starts cost a hundred times a message: two of each per input reach every rule
    // (two failed starts block a version, an apply over an apply), and more only slow the search.
    int applies = 0, starts = 0;
    while (input.remaining_bytes() > 0) {
        switch (input.ConsumeIntegralInRange(0, 9)) {
            case 0:
            case 1:
            case 2: {
                auto before = view->scripts.size();
                for (auto& text : postings(input)) view->post(text);
                w.queue.runPending();
                // Answers are the configuration, a pack, or a storeGet's reply: never more than two.
                FUZZ_CHECK(view->scripts.size() <= before + 2);
                break;
            }
            case 3:
                view->documentLoaded();
                break;
            case 4:
                view->setResponsive(input.ConsumeBool());
                break;
            case 5:
                view->processEnded();
                break;
            case 6:
                w.queue.advance(std::chrono::milliseconds(input.ConsumeIntegralInRange(0, 40000)));
                break;
            case 7:
                if (input.ConsumeBool()) {
                    w.center.post(notifications::hotUpdateApplied, std::string("9.9.9"));
                } else {
                    view = std::make_shared<fakes::RecordingWebView>();
                    session = w.makeSession(view);
                }
                break;
            case 8:
                if (++applies > 2) break;
                w.offerRelease();
                w.queue.runPending();
                break;
            default:
                // The app ends by whatever route (nothing is shut down in order) and starts again.
                if (++starts > 2) break;
                session.reset();
                w.startEngine();
                view = std::make_shared<fakes::RecordingWebView>();
                session = w.makeSession(view);
                w.checkRecord();
                break;
        }
        w.checkPage();
    }
    w.checkRecord();
    w.queue.runPending();
    session.reset();
    // Timers the input left behind (a start under watch, a retry) run now rather than pile up
    // across inputs: an input that leaves memory held makes the fuzzer look for a leak, which
    // costs more than the input itself. The engine goes first, so that its watch stops ticking.
    w.hot.reset();
    w.queue.advance(std::chrono::hours(2));
    w.http.requests.clear();
    w.http.pendingGets.clear();
    // What the page asked to keep is in the store; the next input starts from an empty one. Most
    // inputs keep nothing, and clearing means a save on another thread: only when there is
    // something to clear, or the handover would cost more than the input.
    if (!w.store->kv().empty() || w.store->dirty() || w.store->saving()) {
        w.store->clearStore();
        FUZZ_CHECK(w.queue.runPostedUntil([&] { return !w.store->saving(); }));
    }
    return 0;
}
