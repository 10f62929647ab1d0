// Any text through the bridge's reader, and any JSON body through its dispatch, against a recording web view and
// haptics. A top-level array is also sent element by element, so sequences (storeSet, then storeGet) get explored.
#include <fcntl.h>
#include <unistd.h>

#include "base/notification_center.h"
#include "board/web_view_coordinator.h"
#include "fakes/fake_website_data.h"
#include "fakes/manual_main_queue.h"
#include "fakes/recording_haptics.h"
#include "fakes/recording_web_view.h"
#include "fakes/temp_files.h"
#include "fuzz_check.h"
#include "posix/thread_worker.h"
#include "stores/native_store.h"

using namespace brevalon;

namespace {

const std::string replyStart = "window.__brevalonStoreResult && window.__brevalonStoreResult('";

// Reads the key back out of a reply script's single-quoted literal, as a script engine would,
// and checks nothing in it could end the literal or the line early.
std::optional<std::string> literalKey(const std::string& script, std::size_t& end) {
    std::string key;
    for (std::size_t i = replyStart.size(); i < script.size(); ++i) {
        char c = script[i];
        if (c == '\n' || c == '\r') return std::nullopt;
        if (c == '\xE2' && i + 2 < script.size() && script[i + 1] == '\x80' &&
            (script[i + 2] == '\xA8' || script[i + 2] == '\xA9'))
            return std::nullopt;
        if (c == '\'') {
            end = i;
            return key;
        }
        if (c != '\\') {
            key += c;
            continue;
        }
        if (++i == script.size()) return std::nullopt;
        switch (script[i]) {
            case '\\':
                key += '\\';
                break;
            case '\'':
                key += '\'';
                break;
            case 'n':
                key += '\n';
                break;
            case 'r':
                key += '\r';
                break;
            case 'u':
                if (script.compare(i, 5, "u2028") == 0)
                    key += "\xE2\x80\xA8";
                else if (script.compare(i, 5, "u2029") == 0)
                    key += "\xE2\x80\xA9";
                else
                    return std::nullopt;
                i += 4;
                break;
            default:
                return std::nullopt;
        }
    }
    return std::nullopt;
}

// "error" bodies are logged to stderr; keep the run's output readable.
void dispatchQuietly(WebViewCoordinator& coordinator, const Json& body) {
    bool logs = body.is_object() && body.contains("type") && body["type"] == "error";
    int saved = -1;
    if (logs) {
        std::fflush(stderr);
        saved = ::dup(2);
        int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 2);
        ::close(null);
    }
    coordinator.handleMessage(body);
    if (logs) {
        std::fflush(stderr);
        ::dup2(saved, 2);
        ::close(saved);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    // The bridge's own reader takes all the strict reader takes, and the same; beyond that it
    // takes only texts whose sole fault is a lone surrogate escape. A string is a message posted
    // as text: what it reads as is the string's own text, read once more.
    auto fromScript = WebViewCoordinator::readMessage(fuzz::text(data, size));
    auto parsed = parseJson(fuzz::text(data, size));
    if (parsed && parsed->is_string()) {
        if (auto inner = parseJson(parsed->get<std::string>())) FUZZ_CHECK(fromScript && *fromScript == *inner);
        return 0;
    }
    if (parsed) FUZZ_CHECK(fromScript && *fromScript == *parsed);
    if (!parsed) return 0;

    fakes::TempFiles files;
    fakes::ManualMainQueue queue;
    ThreadWorker worker;
    fakes::FakeWebsiteData websiteData(queue);
    fakes::RecordingHaptics haptics;
    NotificationCenter center;
    auto store = NativeStore::create(files, queue, worker, websiteData);
    auto view = std::make_shared<fakes::RecordingWebView>();
    auto coordinator = std::make_shared<WebViewCoordinator>(store, haptics, center, queue, worker);
    coordinator->web = view;

    std::vector<const Json*> bodies{&*parsed};
    if (parsed->is_array())
        for (const auto& element : *parsed) bodies.push_back(&element);

    std::size_t haptic = 0;
    for (const Json* body : bodies) {
        auto scriptsBefore = view->scripts.size();
        dispatchQuietly(*coordinator, *body);

        const Json* key = body->is_object() && body->contains("key") ? &(*body)["key"] : nullptr;
        bool typed = body->is_object() && body->contains("type") && (*body)["type"].is_string();
        std::string type = typed ? (*body)["type"].get<std::string>() : "";
        if (type == "haptic") ++haptic;
        if (type == "storeSet" && key && key->is_string() && body->contains("value"))
            FUZZ_CHECK(*store->kv().at(key->get<std::string>()) == (*body)["value"]);

        // Only "storeGet" answers by script, once, and only for an array or object.
        bool answers = type == "storeGet" && key && key->is_string() && store->jsonText(key->get<std::string>());
        FUZZ_CHECK(view->scripts.size() == scriptsBefore + (answers ? 1 : 0));
        if (!answers) continue;
        const std::string& script = view->scripts.back();
        std::size_t end = 0;
        FUZZ_CHECK(script.compare(0, replyStart.size(), replyStart) == 0);
        auto echoed = literalKey(script, end);
        FUZZ_CHECK(echoed && *echoed == key->get<std::string>());
        FUZZ_CHECK(script.substr(end) == "', " + *store->jsonText(*echoed) + ");");
    }
    FUZZ_CHECK(haptics.impacts.size() == haptic);

    // Whatever the page stored is on disk after the debounced save, exactly. It writes on a
    // worker and reports through the queue.
    queue.advance(std::chrono::seconds(1));
    FUZZ_CHECK(queue.runPostedUntil([&] { return !store->saving(); }));
    if (!store->kv().empty()) {
        auto onDisk = parseJson(files.read(store->file()).value_or(""));
        FUZZ_CHECK(onDisk && onDisk->is_object());
        Json expected = Json::object();
        for (const auto& [k, v] : store->kv()) expected[k] = *v;
        FUZZ_CHECK(*onDisk == expected);
    }
    return 0;
}
