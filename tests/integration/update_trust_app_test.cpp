#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "app_test.h"
#include "base/json.h"
#include "https_servers.h"
#include "test_paths.h"
#include "tool_runner.h"
#include "update/hot_update.h"
#include "web_harness.h"

using brevalon::testing::AppTest;
using brevalon::testing::appTestSecret;
using brevalon::testing::WebHarness;
using namespace brevalon;
using namespace brevalon::testing_support;
namespace fs = std::filesystem;

namespace {

// A board page named by its title that announces itself like the real one, or never does.
std::string boardPage(const std::string& title, bool postsReady) {
    std::string page = "<!doctype html><title>" + title + "</title><script>window.__brevalon = {};";
    if (postsReady)
        page +=
            "addEventListener('load', function () { webkit.messageHandlers.brevalon.postMessage({type: 'ready'}); });";
    return page + "</script>";
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The real app against nginx serving a tree that brevalon-publish signed, with the public key
// provisioned as a deployment would.
class SignedUpdatesApp : public AppTest {
protected:
    SignedUpdatesApp() : ca(base / "tls", "trust") {
        setenv("BREVALON_CA_FILE", ca.caFile.c_str(), 1);
        auto run = publishTool({"keygen", "--out", (base / "keys").string()});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        publicKey = readFile(base / "keys" / "update-public.txt");
        publicKey.erase(publicKey.find_last_not_of('\n') + 1);
    }

    ToolRun publishTool(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), toolPath("brevalon-publish"));
        return runTool(arguments);
    }
    void release(const std::string& version, const std::string& page) {
        auto input = base / ("board-" + version + ".html");
        std::ofstream(input) << page;
        auto run = publishTool({"release", "--root", (www / "hot").string(), "--channel", "stable", "--version",
                                version, "--board", input.string(), "--notes", "v" + version, "--signing-key",
                                (base / "keys" / "update-signing.key").string()});
        ASSERT_EQ(run.exitCode, 0) << run.err;
    }
    void provision(const std::string& origin) {
        std::ofstream(base / "provisioning.json") << compactJson(Json{
            {"updateBaseURL", origin + "/hot/"}, {"packSigningSecret", appTestSecret}, {"updatePublicKey", publicKey}});
    }
    std::optional<bool> check() {
        // A check the app started by itself (on becoming active) would fold this one into it.
        EXPECT_TRUE(WebHarness::spinUntil([&] { return !composed().hot().checking(); }, std::chrono::seconds(30)));
        std::optional<bool> result;
        composed().hot().checkForUpdate([&](bool applied) { result = applied; });
        EXPECT_TRUE(WebHarness::spinUntil([&] { return result.has_value(); }, std::chrono::seconds(30)));
        return result;
    }
    std::string title() {
        auto shown = WebHarness::evaluateIn(page(), "return document.title;");
        return shown && shown->is_string() ? shown->get<std::string>() : "";
    }
    std::string boardFileOf(const std::string& version) {
        auto manifest = Manifest::parse(readFile(www / "hot" / "stable" / "version.json")).value();
        EXPECT_EQ(manifest.version, version);
        return *manifest.board;
    }

    TestCA ca;
    fs::path www = base / "www";
    std::string publicKey;
};

}  // namespace

TEST_F(SignedUpdatesApp, SignedReleaseIsAppliedTamperingIsRefusedAndADeadPageIsRolledBack) {
    release("1.0.2", boardPage("v1.0.2", true));
    Nginx nginx(base / "nginx", www, ca, fs::path(BREVALON_SOURCE_DIR) / "packaging/nginx/brevalon-updates.conf");
    provision(nginx.origin());

    // The check at the first appearance applies the signed release and the page comes up.
    start();
    HotUpdate& hot = composed().hot();
    ASSERT_TRUE(WebHarness::spinUntil([&] { return hot.localVersion() == "1.0.2"; }, std::chrono::seconds(30)))
        << hot.status();
    ASSERT_TRUE(WebHarness::spinUntil([&] { return title() == "v1.0.2"; }, std::chrono::seconds(30)));
    EXPECT_EQ(hot.status(), "已更新至 v1.0.2（stable）");

    // A board file changed on the server after signing is refused; the page in use stays.
    release("1.0.3", boardPage("v1.0.3", true));
    std::ofstream(www / "hot" / "stable" / boardFileOf("1.0.3")) << boardPage("tampered", true);
    EXPECT_EQ(check(), false);
    EXPECT_EQ(hot.status(), "检查失败：文件校验失败");
    EXPECT_EQ(hot.localVersion(), "1.0.2");

    // A release whose page never posts "ready" is applied, and gives way to the page before it
    // once its time is up; the next start tries it again, and its second failure blocks it.
    release("1.0.4", boardPage("v1.0.4", false));
    std::size_t readies = count("ready");
    EXPECT_EQ(check(), true);
    ASSERT_TRUE(WebHarness::spinUntil([&] { return title() == "v1.0.4"; }, std::chrono::seconds(30)));
    ASSERT_TRUE(waitFor("ready", readies + 1)) << "the page before it comes up again";
    EXPECT_EQ(title(), "v1.0.2");
    EXPECT_EQ(composed().hot().status(), "v1.0.4 本次未能启动，已暂时换回上一版本");
    EXPECT_TRUE(composed().hot().blockedVersions().empty());

    app.reset();
    start();
    ASSERT_TRUE(WebHarness::spinUntil([&] { return title() == "v1.0.4"; }, std::chrono::seconds(30)));
    ASSERT_TRUE(
        WebHarness::spinUntil([&] { return composed().hot().localVersion() == "1.0.2"; }, std::chrono::seconds(40)));
    EXPECT_EQ(composed().hot().status(), "已回退：v1.0.4 未能启动，已恢复上一版本");
    EXPECT_EQ(composed().hot().blockedVersions(), (std::vector<std::string>{"1.0.4"}));
    ASSERT_TRUE(WebHarness::spinUntil([&] { return title() == "v1.0.2"; }, std::chrono::seconds(30)));

    // The next check leaves the blocked release on the server.
    const std::string deadPage = "/hot/stable/" + boardFileOf("1.0.4");
    auto fetches = [&] {
        std::string log = nginx.accessLog();
        std::size_t n = 0;
        for (auto at = log.find(deadPage); at != std::string::npos; at = log.find(deadPage, at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(fetches(), 1u);
    EXPECT_EQ(check(), false);
    EXPECT_EQ(composed().hot().status(), "已跳过 v1.0.4：该版本曾未能启动");
    EXPECT_EQ(fetches(), 1u);
    EXPECT_EQ(title(), "v1.0.2");
}
