// A whole board session driven as its web view would drive it: page messages (any text, whole
// or in pieces), the engine's reports of loads, silences and crashes, time passing, hot updates
// that reload the page and boards made anew (as full-screen does). Whatever comes, the process
// goes on, nothing leaks, and a message never draws more than its answers.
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

namespace {

// The world is made once: making files, a store and an engine per input would cost more than
// the input. Each input starts from a fresh session on it.
struct World {
    fakes::TempFiles files;
    fakes::ManualMainQueue queue;
    ThreadWorker worker;
    fakes::MemorySettings settings;
    fakes::FakeWebsiteData websiteData{queue};
    fakes::RecordingHaptics haptics;
    fakes::ScriptedHttp http{queue};
    NotificationCenter center;
    CurrentBoard board{queue};
    PageMessages messages;
    std::shared_ptr<NativeStore> store = NativeStore::create(files, queue, worker, websiteData);
    fakes::FixedClock clock;
    UpdateTrust trust{settings, clock, {}};
    std::shared_ptr<HotUpdate> hot =
        HotUpdate::create({settings, files, http, queue, center, trust},
                          {.baseURL = "https://updates.test/", .builtInBoardDirectory = "/web"});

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

    auto view = std::make_shared<fakes::RecordingWebView>();
    auto session = w.makeSession(view);
    FUZZ_CHECK(view->loads.size() == 1);

    while (input.remaining_bytes() > 0) {
        switch (input.ConsumeIntegralInRange(0, 7)) {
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
            default:
                if (input.ConsumeBool()) {
                    w.center.post(notifications::hotUpdateApplied, std::string("9.9.9"));
                } else {
                    view = std::make_shared<fakes::RecordingWebView>();
                    session = w.makeSession(view);
                }
                break;
        }
    }
    w.queue.runPending();
    session.reset();
    // Timers the input left behind (a start under watch, a retry) run now rather than pile up
    // across inputs: an input that leaves memory held makes the fuzzer look for a leak, which
    // costs more than the input itself.
    w.queue.advance(std::chrono::hours(2));
    // What the page asked to keep is in the store; the next input starts from an empty one. Most
    // inputs keep nothing, and clearing means a save on another thread: only when there is
    // something to clear, or the handover would cost more than the input.
    if (!w.store->kv().empty() || w.store->dirty() || w.store->saving()) {
        w.store->clearStore();
        FUZZ_CHECK(w.queue.runPostedUntil([&] { return !w.store->saving(); }));
    }
    return 0;
}
