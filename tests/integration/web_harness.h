#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtk/gtk.h>

#include "base/json.h"
#include "base/notification_center.h"
#include "fakes/recording_haptics.h"
#include "fakes/recording_url_opener.h"
#include "gtk/backends/board_engine.h"
#include "gtk/backends/glib_main_queue.h"
#include "gtk/backends/webkit_board_view.h"
#include "gtk/backends/webkit_website_data.h"
#include "posix/app_paths.h"
#include "posix/posix_files.h"
#include "posix/thread_worker.h"

namespace brevalon {
class NativeStore;
class WebViewCoordinator;
}  // namespace brevalon

namespace brevalon::testing {

using namespace std::chrono_literals;

// A real board web view in a shown window, on a fresh temporary profile (removed at the end),
// with the real native store and coordinator behind it. Records every message the
// coordinator handled, and lets a test read values out of the page (a path the app never
// has: the shell itself never reads results from the page).
class WebHarness {
public:
    WebHarness();
    ~WebHarness();
    WebHarness(const WebHarness&) = delete;
    WebHarness& operator=(const WebHarness&) = delete;

    const std::filesystem::path& profile() const { return m_profile; }
    const AppPaths& paths() const { return m_paths; }
    // A board directory of the profile that tests write their pages into.
    std::filesystem::path boardDirectory() const { return m_profile / "board"; }
    std::filesystem::path writeBoardFile(const std::string& name, const std::string& content) const;

    // Loads pageFile through the board scheme; true once the main frame finished loading.
    bool load(const std::filesystem::path& pageFile, std::chrono::milliseconds timeout = 20s);
    // Waits for the main frame's current load to finish.
    bool waitForLoad(std::chrono::milliseconds timeout = 20s);

    // Runs the main context until predicate holds or the deadline passes; returns predicate().
    static bool spinUntil(const std::function<bool()>& predicate, std::chrono::milliseconds timeout = 20s);

    // Waits until the page has posted (and the coordinator handled) `count` messages of type.
    bool waitForMessage(const std::string& type, std::size_t count = 1, std::chrono::milliseconds timeout = 20s);
    std::size_t messageCount(const std::string& type) const;

    // Evaluates script as a function body in the page (use `return`) and gives the JSON form of
    // its value; nothing when it threw, returned undefined or timed out. Promises are awaited.
    std::optional<Json> evaluate(const std::string& body, std::chrono::milliseconds timeout = 20s);
    // The same, in any web view.
    static std::optional<Json> evaluateIn(WebKitWebView* view, const std::string& body,
                                          std::chrono::milliseconds timeout = 20s);

    // The URI the main frame shows.
    std::string uri() const;

    gtk::GlibMainQueue queue;
    ThreadWorker worker;
    PosixFiles files;
    NotificationCenter center;
    fakes::RecordingHaptics haptics;
    fakes::RecordingUrlOpener opener;
    std::unique_ptr<gtk::BoardEngine> engine;
    std::unique_ptr<gtk::WebKitWebsiteData> websiteData;
    std::shared_ptr<NativeStore> store;
    std::shared_ptr<WebViewCoordinator> coordinator;
    std::shared_ptr<gtk::WebKitBoardView> view;
    GtkWindow* window = nullptr;
    // What the coordinator handled, as the page's bodies read (a "storeSet" without its value).
    std::vector<Json> messages;
    // Called with each of them as it is handled.
    std::vector<std::function<void(const Json& body)>> observers;
    // False keeps only each message's type: a copy of a body of many megabytes would cost the
    // main thread more than what a benchmark measures.
    bool recordBodies = true;

private:
    WebHarness(std::filesystem::path profile);
    std::filesystem::path m_profile;
    AppPaths m_paths;
    bool m_loaded = false;
};

}  // namespace brevalon::testing
