/*
 * Shows a board web view in a GTK window and lets a test drive it from the main thread. What the
 * page posts goes through the coordinator, which hands each handled message back to be kept in
 * messages and passed to the observers. The waits for loads, messages and script results share one
 * loop over the default main context, so the callbacks that end a wait run inside it.
 */
#include "web_harness.h"

#include <cstdlib>
#include <fstream>

#include "board/page_message.h"
#include "board/web_view_coordinator.h"
#include "gtk/backends/launch_environment.h"
#include "stores/native_store.h"

namespace brevalon::testing {

namespace {

std::filesystem::path makeProfile() {
    std::string pattern = (std::filesystem::temp_directory_path() / "brevalon-web-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    return pattern;
}

// A handled message as the page wrote it, for tests to look at.
Json bodyOf(const PageMessage& message) {
    // There is one overload per message kind and no catch-all, so a kind that PageMessage gains
    // without an overload here stops the build.
    struct Body {
        Json operator()(const page::Ready&) const { return Json::object(); }
        Json operator()(const page::ConfigReady&) const { return Json::object(); }
        Json operator()(const page::Fullscreen& m) const { return {{"on", m.on}}; }
        Json operator()(const page::Haptic& m) const {
            return {{"kind", m.style == ImpactStyle::Heavy    ? "heavy"
                             : m.style == ImpactStyle::Medium ? "medium"
                                                              : "light"}};
        }
        Json operator()(const page::Notify& m) const { return {{"message", m.message}}; }
        Json operator()(const page::StoreSet& m) const { return {{"key", m.key}}; }
        Json operator()(const page::StoreGet& m) const { return {{"key", m.key}}; }
        Json operator()(const page::Share& m) const { return {{"text", m.text}}; }
        Json operator()(const page::ErrorReport& m) const { return {{"message", m.text}}; }
        Json operator()(const page::ThemeApplied&) const { return Json::object(); }
        Json operator()(const page::Reminders& m) const { return {{"items", reminders::encodeItems(m.items)}}; }
    };
    Json body = std::visit(Body{}, message);
    body["type"] = pageMessageType(message);
    return body;
}

// Lives on evaluateIn's stack and is filled by evaluated. Done without a value means the script
// failed or gave nothing JSON can hold; not done means no answer yet.
struct Evaluation {
    bool done = false;
    std::optional<Json> value;
};

void evaluated(GObject* view, GAsyncResult* result, gpointer data) {
    auto* evaluation = static_cast<Evaluation*>(data);
    evaluation->done = true;
    JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, nullptr);
    if (!value) return;
    if (char* text = jsc_value_to_json(value, 0)) {
        if (auto parsed = parseJson(text)) evaluation->value = *parsed;
        g_free(text);
    }
    g_object_unref(value);
}

}  // namespace

WebHarness::WebHarness() : WebHarness(makeProfile()) {}

// Members are built in the header's order, where files comes before m_profile: it has to read the
// parameter, which still holds the path, and the move follows. m_paths comes after m_profile and
// can read it.
WebHarness::WebHarness(std::filesystem::path profile)
    : files(AppPaths::forProfile(profile).dataRoot, AppPaths::forProfile(profile).cacheDir),
      m_profile(std::move(profile)),
      m_paths(AppPaths::forProfile(m_profile)) {
    std::filesystem::create_directories(boardDirectory());
    engine = std::make_unique<gtk::BoardEngine>(m_paths.appDirectory() / "WebKit", m_paths.cacheDir / "WebKit",
                                                gtk::LaunchEnvironment::read().softwareRendering);
    // Each piece needs the one before: website data the engine's session, the store the website
    // data, the coordinator the store. The view is joined to the coordinator last, through web.
    websiteData = std::make_unique<gtk::WebKitWebsiteData>(engine->session());
    store = NativeStore::create(files, queue, worker, *websiteData);
    coordinator = std::make_shared<WebViewCoordinator>(store, haptics, center, queue, worker);
    view = gtk::WebKitBoardView::create(*engine, opener);
    coordinator->web = view;
    view->setEvents({.message =
                         [this](std::string text) {
                             coordinator->receive(std::move(text), [this](const PageMessage& message) {
                                 Json body = recordBodies ? bodyOf(message) : Json{{"type", pageMessageType(message)}};
                                 // Stored before the observers run, so an observer that calls
                                 // messageCount finds the new message counted. Observers must not
                                 // add to the list while it is being walked.
                                 messages.push_back(body);
                                 for (const auto& observer : observers) observer(body);
                             });
                         },
                     .documentLoaded = [this] { m_loaded = true; },
                     .processEnded = {},
                     .responsivenessChanged = {}});

    window = GTK_WINDOW(gtk_window_new());
    gtk_window_set_default_size(window, 400, 760);
    gtk_window_set_child(window, view->widget());
    gtk_window_present(window);
}

WebHarness::~WebHarness() {
    g_signal_handlers_disconnect_by_data(view->webView(), this);
    gtk_window_destroy(window);
    // These would be destroyed in this same order anyway, but after the body, when the profile was
    // already removed. Resetting them here lets go of them while their directory still exists.
    view.reset();
    coordinator.reset();
    store.reset();
    websiteData.reset();
    engine.reset();
    if (!std::getenv("BREVALON_KEEP_PROFILE")) std::filesystem::remove_all(m_profile);
}

std::filesystem::path WebHarness::writeBoardFile(const std::string& name, const std::string& content) const {
    auto path = boardDirectory() / name;
    std::ofstream(path, std::ios::binary) << content;
    return path;
}

bool WebHarness::load(const std::filesystem::path& pageFile, std::chrono::milliseconds timeout) {
    m_loaded = false;
    view->loadBoard(pageFile);
    return waitForLoad(timeout);
}

bool WebHarness::waitForLoad(std::chrono::milliseconds timeout) {
    bool finished = spinUntil([this] { return m_loaded; }, timeout);
    // Using up the flag makes the next wait look for a later finish.
    m_loaded = false;
    return finished;
}

bool WebHarness::spinUntil(const std::function<bool()>& predicate, std::chrono::milliseconds timeout) {
    bool timedOut = false;
    // The timer wakes the blocking iteration, so the deadline holds even when nothing happens.
    guint timer = g_timeout_add_once(
        static_cast<guint>(timeout.count()), +[](gpointer flag) { *static_cast<bool*>(flag) = true; }, &timedOut);
    while (!predicate() && !timedOut) g_main_context_iteration(nullptr, TRUE);
    // A timer that fired has removed its own source. One that did not still points at timedOut on
    // this stack and has to go before the return.
    if (!timedOut) g_source_remove(timer);
    // Asked again so that a condition met in the same iteration as the deadline counts; predicate
    // therefore has to bear repeated calls.
    return predicate();
}

// The count is a total over the recorded messages, not from this call. With two "ready" messages
// already in, waiting for 1 returns at once; waiting for the next one takes 3.
bool WebHarness::waitForMessage(const std::string& type, std::size_t count, std::chrono::milliseconds timeout) {
    return spinUntil([&] { return messageCount(type) >= count; }, timeout);
}

std::size_t WebHarness::messageCount(const std::string& type) const {
    std::size_t count = 0;
    for (const auto& m : messages)
        if (m.is_object() && m.value("type", "") == type) ++count;
    return count;
}

std::optional<Json> WebHarness::evaluate(const std::string& body, std::chrono::milliseconds timeout) {
    return evaluateIn(view->webView(), body, timeout);
}

std::optional<Json> WebHarness::evaluateIn(WebKitWebView* webView, const std::string& body,
                                           std::chrono::milliseconds timeout) {
    Evaluation evaluation;
    webkit_web_view_call_async_javascript_function(webView, body.c_str(), static_cast<gssize>(body.size()), nullptr,
                                                   nullptr, nullptr, nullptr, &evaluated, &evaluation);
    // The callback refers to evaluation: wait for it even past the deadline, which only
    // decides the outcome. The engine always answers (with an error at worst).
    bool inTime = spinUntil([&] { return evaluation.done; }, timeout);
    // Returns at once when the answer came in time. A late answer can add up to 60 seconds to
    // timeout, and its value is dropped.
    spinUntil([&] { return evaluation.done; }, 60s);
    if (!inTime) return std::nullopt;
    return evaluation.value;
}

std::string WebHarness::uri() const {
    const char* shown = webkit_web_view_get_uri(view->webView());
    return shown ? shown : "";
}

}  // namespace brevalon::testing
