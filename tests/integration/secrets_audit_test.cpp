#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <adwaita.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "app/brevalon_app.h"
#include "app/root_model.h"
#include "app_test.h"
#include "base/base64.h"
#include "base/notification_center.h"
#include "platform/credentials.h"
#include "platform/platform.h"
#include "posix/app_paths.h"
#include "settings/ai_key_editor_view.h"
#include "stores/access_password.h"
#include "stores/ai_key_store.h"
#include "themes/library/theme_library.h"
#include "web_harness.h"
#include "widget_lookup.h"

using namespace brevalon;
using namespace brevalon::testing;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

// Distinctive texts, so that any hit is this run's secret and nothing else.
constexpr const char* firstKey = "sk-audit-4f9c1e7a2b8d60537e11";
constexpr const char* secondKey = "sk-or-v1-audit-9a7b5c3d1e2f40618c";
constexpr const char* password = "Audit-Pa55word-7c1e";

const std::string auditPack = R"({"id":"audit","name":"审计","author":"绘岚","description":"",
    "version":1,"createdAt":"2026-03-01","light":{"--blue":"#1E5CC4"},"dark":{},"extraCSS":""})";

std::string fileText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Everything this process and the processes it starts from now on write to standard error,
// into a file. Every GLib log line of this process goes there too, of every level: GLib's own
// writer would drop debug lines and send info and debug lines to stdout.
class StderrCapture {
public:
    explicit StderrCapture(const fs::path& file) {
        std::fflush(stderr);
        m_saved = ::dup(STDERR_FILENO);
        int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND, 0600);
        if (m_saved < 0 || fd < 0 || ::dup2(fd, STDERR_FILENO) < 0) std::abort();
        ::close(fd);
        // A process gets one writer, and each test is a process of its own.
        g_log_set_writer_func(
            +[](GLogLevelFlags level, const GLogField* fields, gsize count, gpointer) {
                if (!capturing) return g_log_writer_default(level, fields, count, nullptr);
                char* line = g_log_writer_format_fields(level, fields, count, FALSE);
                std::fprintf(stderr, "%s\n", line);
                std::fflush(stderr);
                g_free(line);
                return G_LOG_WRITER_HANDLED;
            },
            nullptr, nullptr);
        capturing = true;
    }
    ~StderrCapture() { stop(); }
    void stop() {
        if (m_saved < 0) return;
        capturing = false;
        std::fflush(stderr);
        ::dup2(m_saved, STDERR_FILENO);
        ::close(m_saved);
        m_saved = -1;
    }

private:
    static inline std::atomic<bool> capturing = false;
    int m_saved = -1;
};

// Where a secret shows in some bytes, in any of the forms this code base could write it:
// as it is (UTF-8, and ASCII in anything), as UTF-16 (WebKit's storage databases keep text so),
// or inside Base64 (byte values in the settings file are Base64).
class SecretScanner {
public:
    explicit SecretScanner(std::vector<std::string> secrets) : m_secrets(std::move(secrets)) {}

    // "where: secret (form)" for each hit.
    std::vector<std::string> scan(const std::string& where, const std::string& bytes) const {
        std::vector<std::string> hits;
        for (const auto& secret : m_secrets) {
            if (bytes.find(secret) != std::string::npos) hits.push_back(where + ": " + secret);
            if (bytes.find(utf16(secret)) != std::string::npos) hits.push_back(where + ": " + secret + " (UTF-16)");
        }
        static const std::regex base64Run("[A-Za-z0-9+/]{16,}={0,2}");
        for (auto it = std::sregex_iterator(bytes.begin(), bytes.end(), base64Run); it != std::sregex_iterator(); ++it)
            if (auto decoded = base64DecodeStrict(it->str()))
                for (const auto& secret : m_secrets)
                    if (decoded->find(secret) != std::string::npos) hits.push_back(where + ": " + secret + " (Base64)");
        return hits;
    }

private:
    static std::string utf16(const std::string& ascii) {
        std::string out;
        for (char c : ascii) out += std::string{c, '\0'};
        return out;
    }
    std::vector<std::string> m_secrets;
};

GtkWindow* waitForSheet(GtkWindow* main) {
    GtkWindow* found = nullptr;
    WebHarness::spinUntil(
        [&] {
            auto others = otherWindows(main);
            found = others.empty() ? nullptr : others.front();
            return found && gtk_widget_get_mapped(GTK_WIDGET(found));
        },
        10s);
    return found;
}

class SecretsAudit : public AppTest {
protected:
    GtkWidget* root() { return GTK_WIDGET(window().window()); }
    bool waitForRow(const char* title) {
        return WebHarness::spinUntil([&] { return findRow(root(), title) != nullptr; }, 10s);
    }
    bool sheetClosed() {
        return WebHarness::spinUntil([&] { return otherWindows(window().window()).empty(); }, 10s);
    }

    // 设置 → AI 接口密钥 → 添加自定义 AI Key, as a user types it.
    void addKeyThroughTheScreen(const std::string& name, const std::string& key) {
        activate(findRow(root(), "添加自定义 AI Key"));
        GtkWindow* sheet = waitForSheet(window().window());
        ASSERT_TRUE(sheet);
        GtkWidget* nameRow = findRow(GTK_WIDGET(sheet), "备注名（如：我的 OpenRouter）");
        GtkWidget* keyRow = findRow(GTK_WIDGET(sheet), AIKeyEditorView::keyPlaceholder);
        ASSERT_TRUE(nameRow && keyRow);
        gtk_editable_set_text(GTK_EDITABLE(nameRow), name.c_str());
        gtk_editable_set_text(GTK_EDITABLE(keyRow), key.c_str());
        // "添加" is enabled once the sheet has been rebuilt with the key typed.
        ASSERT_TRUE(WebHarness::spinUntil(
            [&] {
                GtkWidget* add = findRow(GTK_WIDGET(sheet), "添加");
                return add && gtk_widget_get_sensitive(add);
            },
            10s));
        activate(findRow(GTK_WIDGET(sheet), "添加"));
        ASSERT_TRUE(sheetClosed());
        ASSERT_TRUE(waitForRow(name.c_str())) << "the key list shows the new key";
    }

    // 设置 → 访问与安全 → 自定义访问密码 on, then the sheet's two fields.
    void setPasswordThroughTheScreen(const std::string& text) {
        activate(findRow(root(), "访问与安全"));
        ASSERT_TRUE(waitForRow("自定义访问密码"));
        // The switch of that row: Settings has other switches (reminders) on pages still in the tree.
        GtkWidget* row = findRow(root(), "自定义访问密码");
        ASSERT_TRUE(row);
        GtkWidget* toggle = findWidget(row, [](GtkWidget* w) { return GTK_IS_SWITCH(w); });
        ASSERT_TRUE(toggle);
        gtk_switch_set_active(GTK_SWITCH(toggle), TRUE);
        GtkWindow* sheet = waitForSheet(window().window());
        ASSERT_TRUE(sheet);
        GtkWidget* first = findRow(GTK_WIDGET(sheet), "新密码（至少 4 位）");
        GtkWidget* second = findRow(GTK_WIDGET(sheet), "再次输入");
        ASSERT_TRUE(first && second);
        gtk_editable_set_text(GTK_EDITABLE(first), text.c_str());
        gtk_editable_set_text(GTK_EDITABLE(second), text.c_str());
        activate(findRow(GTK_WIDGET(sheet), "保存密码"));
        ASSERT_TRUE(sheetClosed());
    }

    std::optional<std::string> keyringText(const std::string& id) {
        std::optional<std::string> found;
        bool done = false;
        composed().platform().credentials->lookup(id, [&](std::optional<std::string> text) {
            found = std::move(text);
            done = true;
        });
        EXPECT_TRUE(WebHarness::spinUntil([&] { return done; }, 10s));
        return found;
    }
};

}  // namespace

// A run that adds two AI keys and sets the access password through the settings screens and
// imports a pack with brevalon-pack; afterwards no file below the profile and no line the
// app logged holds a key, the password or the signing secret.
TEST_F(SecretsAudit, NoSecretReachesTheProfileOrTheLog) {
    fs::path logFile = base / "stderr.log";
    StderrCapture capture(logFile);
    g_debug("secrets audit: log capture on");

    start();
    ASSERT_TRUE(waitFor("ready", 1));
    app->root()->setTab(RootModel::settings);
    ASSERT_TRUE(waitForRow("AI 接口密钥"));
    activate(findRow(root(), "AI 接口密钥"));
    ASSERT_TRUE(waitForRow("添加自定义 AI Key"));
    addKeyThroughTheScreen("审计一", firstKey);
    addKeyThroughTheScreen("审计二", secondKey);
    auto keys = composed().keys();
    ASSERT_EQ(keys->keys().size(), 2u);
    ASSERT_TRUE(keys->credentialsAvailable());
    // The settings record lists a key once the keyring has taken its text; the texts are
    // there, so the audit below does not look in the wrong place.
    ASSERT_TRUE(WebHarness::spinUntil(
        [&] {
            auto record = composed().platform().settings->data(AIKeyStore::kKeys).value_or(Bytes{});
            std::string text(record.begin(), record.end());
            return text.find(keys->keys()[0].id) != std::string::npos &&
                   text.find(keys->keys()[1].id) != std::string::npos;
        },
        10s));
    EXPECT_EQ(keyringText(keys->keys()[0].id), firstKey);
    EXPECT_EQ(keyringText(keys->keys()[1].id), secondKey);
    click(findButton(root(), "返回"));
    ASSERT_TRUE(waitForRow("访问与安全"));
    setPasswordThroughTheScreen(password);
    ASSERT_TRUE(AccessPassword::isEnabled(*composed().platform().settings));

    auto sent = sendPack(signPack(auditPack));
    EXPECT_EQ(sent.exitCode, 0) << sent.err;
    ASSERT_TRUE(WebHarness::spinUntil([&] { return !composed().library().packs().empty(); }, 20s))
        << composed().library().lastMessage();

    // The page receives the keys (it must, to use them): a reload hands it the configuration
    // again, so whatever the page keeps of it is on disk for the scan.
    addProbe();
    std::size_t before = count("ready");
    composed().center().post(notifications::hotUpdateApplied, std::string("1.0.1"));
    ASSERT_TRUE(waitFor("ready", before + 1));
    auto configs = WebHarness::evaluateIn(page(), "return JSON.stringify(window.__probeConfigs || []);");
    ASSERT_TRUE(configs && configs->is_string());
    EXPECT_NE(configs->get<std::string>().find(secondKey), std::string::npos) << "the page got the keys";

    // Going to the background writes what is pending; closing ends the web processes, which
    // write their storage as they go.
    app->app()->phaseChanged(ScenePhase::background);
    fs::path settingsFile = AppPaths::forProfile(profile).settingsFile();
    std::string expectedDigest = AccessPassword::digest(password);
    EXPECT_EQ(AccessPassword::storedDigest(*composed().platform().settings), expectedDigest);
    app.reset();
    capture.stop();

    SecretScanner scanner({firstKey, secondKey, password, appTestSecret});
    std::vector<std::string> hits;
    std::size_t scanned = 0;
    for (const auto& entry : fs::recursive_directory_iterator(profile)) {
        if (!entry.is_regular_file()) continue;
        ++scanned;
        auto found = scanner.scan(fs::relative(entry.path(), profile).string(), fileText(entry.path()));
        hits.insert(hits.end(), found.begin(), found.end());
    }
    std::string log = fileText(logFile);
    for (const auto& [where, text] :
         {std::pair<std::string, std::string>{"log", log}, {"pack tool output", sent.out + sent.err}}) {
        auto found = scanner.scan(where, text);
        hits.insert(hits.end(), found.begin(), found.end());
    }
    EXPECT_TRUE(hits.empty()) << ::testing::PrintToString(hits);

    // The scan saw what it had to: the capture held the log, the files were there.
    EXPECT_NE(log.find("secrets audit: log capture on"), std::string::npos);
    EXPECT_TRUE(fs::exists(profile / "data" / "Brevalon" / "themes" / "index.json"));
    std::string settingsText = fileText(settingsFile);
    EXPECT_NE(settingsText.find(expectedDigest), std::string::npos) << "only the password's digest is kept";
    EXPECT_NE(settingsText.find(AccessPassword::digestKey), std::string::npos);
    EXPECT_GT(scanned, 3u);
}
