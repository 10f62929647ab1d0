#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include "app/root_model.h"
#include "app_runner.h"
#include "app_test.h"
#include "base/ed25519.h"
#include "base/json.h"
#include "fake_portal.h"
#include "https_servers.h"
#include "test_paths.h"
#include "tool_runner.h"
#include "update/hot_release.h"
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
        environment.caFile = ca.caFile;
        auto run = publishTool({"keygen", "--out", (base / "keys").string()});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        publicKey = readFile(base / "keys" / "update-public.txt");
        publicKey.erase(publicKey.find_last_not_of('\n') + 1);
    }

    ToolRun publishTool(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), toolPath("brevalon-publish"));
        return runTool(arguments);
    }
    // Publishes a signed release with brevalon-publish, as its publisher would.
    void release(const std::string& version, const std::string& page, std::vector<std::string> extra = {},
                 const std::string& channel = "stable") {
        auto input = base / ("board-" + version + "-" + std::to_string(++pages) + ".html");
        std::ofstream(input) << page;
        std::vector<std::string> arguments{"release",
                                           "--root",
                                           (www / "hot").string(),
                                           "--channel",
                                           channel,
                                           "--version",
                                           version,
                                           "--board",
                                           input.string(),
                                           "--notes",
                                           "v" + version,
                                           "--signing-key",
                                           signingKey.string()};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        auto run = publishTool(arguments);
        ASSERT_EQ(run.exitCode, 0) << run.err;
    }
    void provision(const std::string& origin, Json keys = {}) {
        Json file{{"updateBaseURL", origin + "/hot/"}, {"packSigningSecret", appTestSecret}};
        if (keys.is_null())
            file["updatePublicKey"] = publicKey;
        else
            file["updatePublicKeys"] = std::move(keys);
        std::ofstream(base / "provisioning.json") << compactJson(file);
    }
    fs::path manifestPath(const std::string& channel = "stable") { return www / "hot" / channel / "version.json"; }
    fs::path signatureOf(const fs::path& file) { return fs::path(file.string() + ".sig"); }
    // A manifest made by hand from the current one and signed with the real key: what a
    // publisher's older or mistaken file would be, validly signed.
    void signEdited(const std::function<void(Json&)>& edit) {
        Json manifest = parseJson(readFile(manifestPath())).value();
        edit(manifest);
        std::string text = prettyJson(manifest) + "\n";
        std::ofstream(manifestPath(), std::ios::trunc) << text;
        std::ofstream(signatureOf(manifestPath()), std::ios::trunc)
            << ed25519::sign(readFile(signingKey), text).value() << "\n";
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
    fs::path signingKey = base / "keys" / "update-signing.key";
    std::string publicKey;
    int pages = 0;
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

    // The next start, a process of its own, tries it again: its second failure in a row rolls it
    // back for good and blocks it, and the page before it comes up.
    const std::string deadPage = "/hot/stable/" + boardFileOf("1.0.4");
    auto fetches = [&] {
        std::string log = nginx.accessLog();
        std::size_t n = 0;
        for (auto at = log.find(deadPage); at != std::string::npos; at = log.find(deadPage, at + 1)) ++n;
        return n;
    };
    app.reset();
    auto next = brevalon::testing::runApp({"--profile", profile.string(), "--startup-report"});
    ASSERT_TRUE(next.done);
    EXPECT_EQ(next.status, 0) << next.out;
    auto record =
        HotRelease::decode(parseJson(readFile(profile / "data" / "Brevalon" / "hot" / "release.json")).value());
    ASSERT_TRUE(record);
    EXPECT_EQ(record->current.version, "1.0.2");
    auto settings = parseJson(readFile(profile / "config" / "brevalon" / "defaults.json"));
    ASSERT_TRUE(settings);
    EXPECT_EQ((*settings)["hot.blocked.stable"], Json::array({"1.0.4"}));
    EXPECT_EQ(fetches(), 1u) << "downloaded once; a blocked release is never fetched again";
}

TEST_F(SignedUpdatesApp, ReplayedMixedAndExpiredManifestsAreRefusedAndARenewedOneIsTaken) {
    release("1.0.2", boardPage("v1.0.2", true));
    Nginx nginx(base / "nginx", www, ca, fs::path(BREVALON_SOURCE_DIR) / "packaging/nginx/brevalon-updates.conf");
    provision(nginx.origin());
    start();
    HotUpdate& hot = composed().hot();
    ASSERT_TRUE(WebHarness::spinUntil([&] { return hot.localVersion() == "1.0.2"; }, std::chrono::seconds(30)))
        << hot.status();

    // A forced release (the same version with a fixed page) is applied once...
    release("1.0.2", boardPage("v1.0.2 fixed", true), {"--force"});
    EXPECT_EQ(check(), true);
    ASSERT_TRUE(WebHarness::spinUntil([&] { return title() == "v1.0.2 fixed"; }, std::chrono::seconds(30)));
    const std::string forcedManifest = readFile(manifestPath()),
                      forcedSignature = readFile(signatureOf(manifestPath()));
    std::size_t readies = count("ready");
    EXPECT_EQ(check(), false) << "...and not again while it is served";
    EXPECT_EQ(hot.status(), "已是最新（v1.0.2 · stable）");

    // ...and, served again after a newer release, cannot put its page back.
    release("1.0.3", boardPage("v1.0.3", true));
    EXPECT_EQ(check(), true);
    ASSERT_TRUE(WebHarness::spinUntil([&] { return title() == "v1.0.3"; }, std::chrono::seconds(30)));
    readies = count("ready");
    const std::string current = readFile(manifestPath()), currentSignature = readFile(signatureOf(manifestPath()));
    std::ofstream(manifestPath(), std::ios::trunc) << forcedManifest;
    std::ofstream(signatureOf(manifestPath()), std::ios::trunc) << forcedSignature;
    EXPECT_EQ(check(), false);
    EXPECT_EQ(hot.status(), "检查失败：清单早于已接受的版本");
    EXPECT_EQ(hot.localVersion(), "1.0.3");

    // A manifest signed for preview, served at stable/.
    release("1.0.9", boardPage("v1.0.9 preview", true), {}, "preview");
    fs::copy_file(manifestPath("preview"), manifestPath(), fs::copy_options::overwrite_existing);
    fs::copy_file(signatureOf(manifestPath("preview")), signatureOf(manifestPath()),
                  fs::copy_options::overwrite_existing);
    EXPECT_EQ(check(), false);
    EXPECT_EQ(hot.status(), "检查失败：清单不属于此通道");
    std::ofstream(manifestPath(), std::ios::trunc) << current;
    std::ofstream(signatureOf(manifestPath()), std::ios::trunc) << currentSignature;

    // A release whose expiry has passed: the server froze on it.
    release("1.0.4", boardPage("v1.0.4", true));
    signEdited([](Json& manifest) { manifest["expires"] = "2024-01-01T00:00:00Z"; });
    EXPECT_EQ(check(), false);
    EXPECT_EQ(hot.status(), "检查失败：清单已过期");
    EXPECT_EQ(hot.localVersion(), "1.0.3");

    // Renewed by its publisher, the same release is taken.
    auto run = publishTool(
        {"resign", "--root", (www / "hot").string(), "--channel", "stable", "--signing-key", signingKey.string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(check(), true) << hot.status();
    ASSERT_TRUE(WebHarness::spinUntil([&] { return title() == "v1.0.4"; }, std::chrono::seconds(30)));
    ASSERT_TRUE(waitFor("ready", readies + 1));

    // A signed manifest that leaves its page without a digest would leave the page unsigned.
    signEdited([](Json& manifest) {
        manifest.erase("boardSHA256");
        manifest["version"] = "1.0.5";
        manifest["sequence"] = requiredInt64(manifest, "sequence").value() + 1;
    });
    EXPECT_EQ(check(), false);
    EXPECT_EQ(hot.status(), "检查失败：签名清单缺少文件校验值");
    EXPECT_EQ(hot.localVersion(), "1.0.4");
    EXPECT_EQ(title(), "v1.0.4");
    EXPECT_EQ(count("ready"), readies + 1) << "only the renewed release reloaded the page";
}

TEST_F(SignedUpdatesApp, ASecondListedKeySignsAndInstallHandsOverTheVerifiedFile) {
    // The publisher moved to a new key; installations list the old and the new one.
    const fs::path newKeys = base / "new-keys";
    ASSERT_EQ(publishTool({"keygen", "--out", newKeys.string()}).exitCode, 0);
    std::string newPublic = readFile(newKeys / "update-public.txt");
    newPublic.erase(newPublic.find_last_not_of('\n') + 1);
    signingKey = newKeys / "update-signing.key";

    const std::string package = "!<arch>\ndebian-binary   0           0     0     100644  4         `\n2.0\n";
    fs::create_directories(www / "packages");
    std::ofstream(www / "packages" / "brevalon_2.0.0_amd64.deb") << package;
    Nginx nginx(base / "nginx", www, ca, fs::path(BREVALON_SOURCE_DIR) / "packaging/nginx/brevalon-updates.conf");
    release("1.0.2", boardPage("v1.0.2", true),
            {"--ipa-version", "2.0.0", "--ipa-url", nginx.origin() + "/packages/brevalon_2.0.0_amd64.deb", "--ipa-file",
             (www / "packages" / "brevalon_2.0.0_amd64.deb").string()});
    provision(nginx.origin(), Json::array({publicKey, newPublic}));

    testing_support::FakeOpenURIPortal portal;
    ASSERT_TRUE(portal.owned());
    start();
    HotUpdate& hot = composed().hot();
    ASSERT_TRUE(WebHarness::spinUntil([&] { return hot.localVersion() == "1.0.2"; }, std::chrono::seconds(30)))
        << hot.status();
    ASSERT_TRUE(WebHarness::spinUntil([&] { return hot.ipaDownloadedURL().has_value(); }, std::chrono::seconds(30)))
        << hot.status();
    const fs::path downloaded = *hot.ipaDownloadedURL();

    auto alert = composed().root().installerAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message.find("iOS"), std::string::npos);
    ASSERT_EQ(alert->actions.size(), 2u);
    ASSERT_EQ(alert->actions[1].label, "去安装");
    alert->actions[1].action();
    ASSERT_TRUE(WebHarness::spinUntil([&] { return !portal.opened().empty(); }, std::chrono::seconds(30)));
    ASSERT_EQ(portal.opened().size(), 1u);
    // The installer got the file the app checked against the signed digest, not an address.
    EXPECT_EQ(portal.opened()[0].path, downloaded);
    EXPECT_EQ(portal.opened()[0].path.parent_path(), hot.dir());
    EXPECT_EQ(portal.opened()[0].bytes, package);
    EXPECT_EQ(nginx.accessLog().find("/packages/brevalon_2.0.0_amd64.deb"),
              nginx.accessLog().rfind("/packages/brevalon_2.0.0_amd64.deb"))
        << "fetched once, by the app's download";
}
