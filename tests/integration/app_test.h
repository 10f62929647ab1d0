#pragma once

#include <gtest/gtest.h>

#include <webkit/webkit.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/composition.h"
#include "base/json.h"
#include "board/page_messages.h"
#include "gtk/backends/launch_environment.h"
#include "gtk/backends/webkit_board_view.h"
#include "gtk/windows/board_host_view.h"
#include "gtk/windows/brevalon_application.h"
#include "gtk/windows/brevalon_window.h"
#include "test_paths.h"
#include "tool_runner.h"
#include "web_harness.h"

namespace brevalon::testing {

// The signing secret of the provisioning file every AppTest writes.
inline constexpr const char* appTestSecret = "brevalon-integration-secret-0123456789";

inline std::filesystem::path makeTempDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "brevalon-app-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    return pattern;
}

// One app on a profile of its own, with a private provisioning file, run in this process
// (each test is a process of its own) on the default main context.
class AppTest : public ::testing::Test {
protected:
    AppTest() : base(makeTempDirectory()), profile(base / "profile") {
        auto provisioning = base / "provisioning.json";
        std::ofstream(provisioning) << compactJson(
            Json{{"updateBaseURL", "https://127.0.0.1:9/"}, {"packSigningSecret", appTestSecret}});
        setenv("BREVALON_PROVISIONING", provisioning.c_str(), 1);
    }
    ~AppTest() override {
        app.reset();
        if (!std::getenv("BREVALON_KEEP_PROFILE")) std::filesystem::remove_all(base);
    }

    void start() {
        app = std::make_unique<gtk::BrevalonApplication>(environment);
        ASSERT_TRUE(app->start({.profile = profile,
                                .screenshot = {},
                                .startupReport = false,
                                .background = false,
                                .firstFrameScreenshot = {},
                                .today = {},
                                .firstFrameReport = false}));
        m_pageMessages = composed().pageMessages().listen(
            [this](const PageMessage& message) { messages.push_back(pageMessageType(message)); });
    }
    gtk::BrevalonWindow& window() { return *app->window(); }
    // What the app built: its stores and services, as its views got them.
    Composition& composed() { return *app->composition(); }
    WebKitWebView* page() { return window().host().board()->webView(); }
    std::size_t count(const std::string& type) const { return std::count(messages.begin(), messages.end(), type); }
    bool waitFor(const std::string& type, std::size_t n) {
        return WebHarness::spinUntil([&] { return count(type) >= n; }, std::chrono::seconds(30));
    }
    // Catches the configuration the page receives on its next loads in window.__probeConfigs:
    // whatever function the page installs as __qzApplyConfig is wrapped, so the page's own
    // behaviour stays as it is.
    void addProbe() {
        static constexpr const char* configProbe = R"(
(function () {
  var real;
  Object.defineProperty(window, '__qzApplyConfig', {
    configurable: true,
    get: function () {
      return function (cfg) { window.__probeConfigs = (window.__probeConfigs || []).concat([cfg]); return real && real(cfg); };
    },
    set: function (f) { real = f; }
  });
})();
)";
        auto* manager = webkit_web_view_get_user_content_manager(page());
        WebKitUserScript* script =
            webkit_user_script_new(configProbe, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                   WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
        webkit_user_content_manager_add_script(manager, script);
        webkit_user_script_unref(script);
    }
    void postFromPage(const std::string& message) {
        auto result = WebHarness::evaluateIn(
            page(), "window.webkit.messageHandlers.brevalon.postMessage(" + message + "); return true;");
        ASSERT_TRUE(result) << message;
    }

    // Signs a pack's JSON with brevalon-pack under the provisioned secret, as its issuer would.
    std::string signPack(const std::string& unsignedJson) {
        auto run = testing_support::runTool(
            {testing_support::toolPath("brevalon-pack"), "sign", "-", "--secret-file", secretFile().string()}, {},
            unsignedJson);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        return run.out;
    }
    // Sends a pack's JSON into this app with `brevalon-pack send`, as the design app would; the
    // app's second command line reaches this process, which spins while the tool runs.
    testing_support::ToolRun sendPack(const std::string& packJson, const std::vector<std::string>& extra = {}) {
        auto file = base / ("pack-" + std::to_string(++sentPacks) + ".json");
        std::ofstream(file) << packJson;
        std::vector<std::string> argv = {testing_support::toolPath("brevalon-pack"),
                                         "send",
                                         file.string(),
                                         "--app",
                                         BREVALON_APP_BINARY,
                                         "--profile",
                                         profile.string(),
                                         "--secret-file",
                                         secretFile().string(),
                                         "--hold",
                                         "30"};
        argv.insert(argv.end(), extra.begin(), extra.end());
        return testing_support::runTool(argv);
    }
    std::filesystem::path secretFile() {
        auto file = base / "pack-secret.txt";
        if (!std::filesystem::exists(file)) std::ofstream(file) << appTestSecret << "\n";
        return file;
    }

    std::filesystem::path base;
    std::filesystem::path profile;
    // What the app is started with: the session's own drawing and keyring, a test's CA file.
    gtk::LaunchEnvironment environment = gtk::LaunchEnvironment::read();
    int sentPacks = 0;
    std::unique_ptr<gtk::BrevalonApplication> app;
    std::vector<std::string> messages;
    Subscription m_pageMessages;
};

}  // namespace brevalon::testing
