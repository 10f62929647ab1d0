/*
 * Publishes release trees with the brevalon-publish tool, serves them with a local nginx set up
 * from the sample site, and lets the app's update engine fetch them over HTTPS. The tool writes
 * under www/hot, nginx serves www, and the engine reads the same files at /hot/ below the server's
 * origin, so a tree has to be published before the engine checks it. Settings and stored files
 * belong to the fixture and outlive a single engine. The tests cover the normal course of two
 * releases, the tool's refusals, and signed trees altered after publishing.
 */
#include <gtest/gtest.h>

#include <glib.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <functional>

#include "base/ed25519.h"
#include "base/notification_center.h"
#include "fakes/memory_settings.h"
#include "fakes/temp_files.h"
#include "gtk/backends/glib_main_queue.h"
#include "gtk/backends/soup_http.h"
#include "gtk/backends/system_clock.h"
#include "https_servers.h"
#include "test_paths.h"
#include "tool_runner.h"
#include "update/hot_update.h"
#include "update/update_trust.h"

using namespace brevalon;
using namespace brevalon::testing_support;
namespace fs = std::filesystem;

namespace {

// Both pages carry the window.__brevalon marker, without which the tool refuses a page. They
// differ in one digit and have the same length, so a swap of one for the other shows in the
// content and not in the size.
const std::string firstPage = "<!doctype html><title>岫文</title><script>window.__brevalon = {v: 2};</script>";
const std::string secondPage = "<!doctype html><title>岫文</title><script>window.__brevalon = {v: 3};</script>";

// The order of the members matters: ca and www are built from files.root(), and hot from www, so
// files must be declared before them. Destruction runs the other way, and the HTTP client goes
// before the directory its CA file lies in.
class PublishedTree : public testing::Test {
protected:
    // The client is created in the body, when ca has already written its files, and is given that
    // CA so it can accept the certificate nginx presents.
    PublishedTree() : ca(files.root() / "tls", "publish") { http = std::make_unique<gtk::SoupHttp>(files, ca.caFile); }

    ToolRun publish(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), toolPath("brevalon-publish"));
        return runTool(arguments);
    }
    // Returns the path so that a call can stand inside an argument list. A name used again in one
    // test overwrites the earlier file.
    fs::path input(const std::string& name, const std::string& bytes) {
        auto path = files.root() / "input" / name;
        files.put(path, bytes);
        return path;
    }
    // Without a public key the trust gets default UpdateKeys. Engines made in one test share
    // settings and files, so a later one finds what an earlier one stored unless the test clears
    // it.
    std::shared_ptr<HotUpdate> engineFor(const std::string& base, std::optional<std::string> publicKey = {}) {
        UpdateKeys keys;
        if (publicKey) keys = {true, {*publicKey}};
        trusts.push_back(std::make_unique<UpdateTrust>(settings, clock, std::move(keys)));
        HotUpdate::Options options{.baseURL = base, .builtInBoardDirectory = files.root() / "web"};
        return HotUpdate::create({settings, files, *http, queue, center, *trusts.back()}, options);
    }
    // Makes the asynchronous check synchronous. The optional tells "no answer yet" from the answer
    // false; a check that never answers is recorded as a failure and counted as not applied.
    bool check(HotUpdate& engine) {
        std::optional<bool> result;
        engine.checkForUpdate([&](bool applied) { result = applied; });
        EXPECT_TRUE(spinUntil([&] { return result.has_value(); })) << "the check never ended";
        return result.value_or(false);
    }
    // The response's status line and headers, lower-cased: header names are case-insensitive,
    // and HTTP/2 sends them in lower case.
    std::string header(const std::string& url, const std::string& method = "GET") {
        // The body is thrown away and -D - sends the headers to stdout, where the run picks them
        // up.
        auto run =
            runTool({"curl", "-s", "-o", "/dev/null", "-D", "-", "-X", method, "--cacert", ca.caFile.string(), url});
        // The cast to unsigned char is needed because tolower is undefined for negative values
        // other than EOF, which a plain char can hold.
        std::transform(run.out.begin(), run.out.end(), run.out.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        return run.out;
    }

    gtk::GlibMainQueue queue;
    fakes::MemorySettings settings;
    fakes::TempFiles files;
    NotificationCenter center;
    gtk::SystemClock clock;
    // Engines are handed a reference to their trust, so it is owned here, where it outlives an
    // engine local to a test. The unique_ptr keeps its address fixed when the vector grows.
    std::vector<std::unique_ptr<UpdateTrust>> trusts;
    TestCA ca;
    std::unique_ptr<gtk::SoupHttp> http;
    // Maps to the root of the server: www/hot/stable/version.json is fetched as
    // /hot/stable/version.json.
    fs::path www = files.root() / "www";
    // Not created here. The tool makes it with the first release, and the refusal test relies on
    // it being absent until then.
    std::string hot = (www / "hot").string();
};

}  // namespace

// One engine lives through the whole test, and the steps build on each other: it goes to 1.0.2,
// finds nothing new, then goes to 1.0.3. The server is started once and sees later releases
// because they land in the directory it serves.
TEST_F(PublishedTree, ReleasesServedByTheSampleNginxSiteReachTheEngine) {
    auto run = publish({"release", "--root", hot, "--channel", "stable", "--version", "1.0.2", "--board",
                        input("board.html", firstPage), "--config", input("config.json", "{\"subjects\":[\"语文\"]}"),
                        "--notes", "第一版", "--published-at", "2026-03-01"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The tree was empty, so the version being replaced is the built-in one, 1.0.1.
    EXPECT_NE(run.out.find("wrote stable/version.json: 1.0.2 replaces 1.0.1"), std::string::npos) << run.out;
    run = publish({"docs", "--root", hot, "--channel", "stable", "--from",
                   input("docs.json", R"({"docs":[{"id":"a","title":"须知","updated":"2026-03-01","body":"正文"}]})")});
    ASSERT_EQ(run.exitCode, 0) << run.err;

    Nginx nginx(files.root() / "nginx", www, ca,
                fs::path(BREVALON_SOURCE_DIR) / "packaging/nginx/brevalon-updates.conf");
    auto engine = engineFor(nginx.origin() + "/hot/");
    EXPECT_TRUE(check(*engine));
    EXPECT_EQ(engine->localVersion(), "1.0.2");
    EXPECT_EQ(files.read(engine->boardPageURL()), firstPage);
    EXPECT_EQ(files.read(engine->boardPageURL().parent_path() / "config.json"), "{\"subjects\":[\"语文\"]}");
    EXPECT_EQ(engine->history(), (std::vector<ReleaseEntry>{{"1.0.2", "第一版", "2026-03-01", "stable"}}));

    // check agrees: a shell at the built-in version updates (as this one did), one at 1.0.2 stays.
    run = publish({"check", "--root", hot});
    EXPECT_EQ(run.exitCode, 0) << run.out;
    EXPECT_NE(run.out.find("stable: 1.0.2 — a shell at 1.0.1 would update; 1 release(s) in history; 1 document(s)"),
              std::string::npos)
        << run.out;
    run = publish({"check", "--root", hot, "--shell-version", "1.0.2"});
    EXPECT_NE(run.out.find("a shell at 1.0.2 would stay"), std::string::npos) << run.out;
    // The tree has not changed since the engine took 1.0.2, so there is nothing to apply.
    EXPECT_FALSE(check(*engine));

    // The second release: history and an installer package from the same host.
    std::string package(64 * 1024, 'p');
    // Lies beside hot, not in it: the package is found through the URL given to the release and is
    // no part of the channel's tree.
    files.put(www / "packages" / "Brevalon-2.0.0.ipa", package);
    run =
        publish({"release", "--root", hot, "--channel", "stable", "--version", "1.0.3", "--board",
                 input("board2.html", secondPage), "--notes", "第二版", "--published-at", "2026-03-08", "--ipa-version",
                 "2.0.0", "--ipa-url", nginx.origin() + "/packages/Brevalon-2.0.0.ipa", "--ipa-size", "64 KB"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    run = publish({"check", "--root", hot, "--shell-version", "1.0.2"});
    EXPECT_EQ(run.exitCode, 0) << run.out;
    EXPECT_NE(run.out.find("stable: 1.0.3 — a shell at 1.0.2 would update; installer 2.0.0 offered; "
                           "2 release(s) in history"),
              std::string::npos)
        << run.out;

    EXPECT_TRUE(check(*engine));
    EXPECT_EQ(engine->localVersion(), "1.0.3");
    EXPECT_EQ(files.read(engine->boardPageURL()), secondPage);
    // The second release was published without --config, so the configuration of the first must
    // still stand beside the new page.
    EXPECT_EQ(files.read(engine->boardPageURL().parent_path() / "config.json"), "{\"subjects\":[\"语文\"]}");
    // The newest release comes first.
    EXPECT_EQ(engine->history(), (std::vector<ReleaseEntry>{{"1.0.3", "第二版", "2026-03-08", "stable"},
                                                            {"1.0.2", "第一版", "2026-03-01", "stable"}}));
    ASSERT_TRUE(engine->pendingIPA());
    EXPECT_EQ(engine->pendingIPA()->version, "2.0.0");
    // The test asks for no download: the check starts it, and it may still be running when the
    // check reports back, hence the second wait.
    ASSERT_TRUE(spinUntil([&] { return engine->ipaDownloadedURL().has_value(); }));
    EXPECT_EQ(files.read(*engine->ipaDownloadedURL()), package);

    // The sample site's caching and methods.
    auto manifestHeaders = header(nginx.origin() + "/hot/stable/version.json");
    EXPECT_NE(manifestHeaders.find("cache-control: no-store"), std::string::npos) << manifestHeaders;
    // rfind with position 0 matches at the start only, so this tests the protocol in the status
    // line.
    EXPECT_EQ(manifestHeaders.rfind("http/2 ", 0), 0u) << "one connection carries the files fetched side by side";
    EXPECT_NE(header(nginx.origin() + "/hot/stable/docs.json").find("cache-control: no-store"), std::string::npos);
    // The page's path is read from the manifest, not assumed. The page may be cached for 31536000
    // seconds, which is 365 days, while the manifest that names it is not stored at all.
    auto manifest = Manifest::parse(files.read(www / "hot" / "stable" / "version.json").value()).value();
    auto boardHeaders = header(nginx.origin() + "/hot/stable/" + *manifest.board);
    EXPECT_NE(boardHeaders.find("200"), std::string::npos) << boardHeaders;
    EXPECT_NE(boardHeaders.find("cache-control: public, max-age=31536000, immutable"), std::string::npos)
        << boardHeaders;
    // The space in front ties the number to the status code, which follows the protocol as in
    // "http/2 405".
    EXPECT_NE(header(nginx.origin() + "/hot/stable/version.json", "POST").find(" 405"), std::string::npos);
    EXPECT_NE(header(nginx.origin() + "/hot/stable/").find(" 404"), std::string::npos) << "no listing";
}

// The codes fall into three groups: 1 when the command was understood but its content or the state
// of the tree is refused, 2 when the command line itself is wrong, 3 when a file or directory
// can't be read.
TEST_F(PublishedTree, RefusalsExitWithTheirCodeAndWriteNothing) {
    // Valid by itself, so a case that uses it is refused for its other arguments.
    auto good = input("board.html", firstPage);
    // The keys lie outside hot, so making them doesn't disturb the check at the end that hot was
    // never created.
    ASSERT_EQ(publish({"keygen", "--out", (files.root() / "keys").string()}).exitCode, 0);
    const std::string key = (files.root() / "keys" / "update-signing.key").string();
    struct Case {
        std::vector<std::string> arguments;
        int exitCode;
        const char* said;
    };
    // The input() calls run while the array is built, so those files exist before the first case.
    // In the second case 1.0.1 is the built-in version and thus not newer, which the tool accepts
    // only with --force.
    const Case cases[] = {
        {{"release", "--root", hot, "--channel", "stable", "--version", "1.0.2", "--board",
          input("plain.html", "<html>no marker</html>")},
         1,
         "__brevalon"},
        {{"release", "--root", hot, "--channel", "stable", "--version", "1.0.1", "--board", good}, 1, "--force"},
        {{"release", "--root", hot, "--channel", "stable", "--version", "1.0.2", "--board", good, "--ipa-version",
          "2.0.0", "--ipa-url", "ftp://example.org/a.ipa"},
         1,
         "https://"},
        {{"docs", "--root", hot, "--channel", "stable", "--from", input("docs.json", R"({"docs":[{"id":"a"}]})")},
         1,
         "documents file"},
        {{"release", "--root", hot, "--channel", "stable", "--version", "1.0.2", "--board", good, "--ipa-version",
          "2.0.0"},
         2,
         "go together"},
        {{"release", "--root", hot, "--channel", "stable", "--board", good}, 2, "--version"},
        {{"release", "--root", hot, "--channel", "stable", "--version", "1.0.2", "--board", good, "--bord", "x"},
         2,
         "unknown option --bord"},
        {{"release", "--root", hot, "--channel", "stable", "--version", "1.0.2", "--board",
          (files.root() / "missing.html").string()},
         3,
         "cannot read"},
        {{"release", "--root", hot, "--channel", "stable", "--version", "1.0.2", "--board", good, "--ipa-version",
          "2.0.0", "--ipa-url", "https://example.org/a.deb", "--signing-key", key},
         1,
         "--ipa-file"},
        {{"release", "--root", hot, "--channel", "stable", "--version", "1.0.2", "--board", good, "--sequence", "0"},
         2,
         "--sequence"},
        {{"release", "--root", hot, "--channel", "stable", "--version", "1.0.2", "--board", good, "--expires-in", "0"},
         2,
         "--expires-in"},
        {{"resign", "--root", hot, "--channel", "stable"}, 2, "--signing-key"},
        {{"resign", "--root", hot, "--channel", "stable", "--signing-key", key}, 1, "to renew"},
        {{"check", "--root", hot}, 3, "no directory"},
        {{"publish"}, 2, "unknown command"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments[0] + " " + c.said);
        auto run = publish(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
    }
    // Asked once, after the loop, so it covers all the cases. The check case near the end of the
    // list also needs this: it expects "no directory" after the refused releases have run.
    EXPECT_FALSE(fs::exists(hot));
    auto help = publish({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("Exit codes:"), std::string::npos);
}

// One signed release is published and served. Each case then alters the files on disk, and the
// engine and the tool's own check must come to the same verdict on them.
TEST_F(PublishedTree, SignedTreesAreTakenOnlyWithAGoodSignatureAndUntouchedFiles) {
    auto keys = files.root() / "keys";
    auto run = publish({"keygen", "--out", keys.string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    auto publicKey = files.read(keys / "update-public.txt").value();
    // The key file ends in a newline that the printed configuration line lacks, so the last
    // character is cut off for the comparison.
    EXPECT_NE(run.out.find("\"updatePublicKey\": \"" + publicKey.substr(0, publicKey.size() - 1) + "\""),
              std::string::npos)
        << run.out;
    // Looks at the bits of group and others alone: 0600 masked this way leaves nothing, while 0640
    // leaves 0040 and fails.
    auto mode = fs::status(keys / "update-signing.key").permissions();
    EXPECT_EQ(mode & (fs::perms::group_all | fs::perms::others_all), fs::perms::none);
    EXPECT_EQ(publish({"keygen", "--out", keys.string()}).exitCode, 1) << "an existing key is never replaced";

    run = publish({"release", "--root", hot, "--channel", "stable", "--version", "1.0.2", "--board",
                   input("board.html", firstPage), "--config", input("config.json", "{}"), "--signing-key",
                   (keys / "update-signing.key").string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("wrote stable/version.json.sig"), std::string::npos) << run.out;
    // Here the option gets the path of the key file; in the loop below it gets the key's text. The
    // tool has to take both.
    run = publish({"check", "--root", hot, "--public-key", (keys / "update-public.txt").string()});
    EXPECT_EQ(run.exitCode, 0) << run.out;

    Nginx nginx(files.root() / "nginx", www, ca,
                fs::path(BREVALON_SOURCE_DIR) / "packaging/nginx/brevalon-updates.conf");
    const fs::path channel = www / "hot" / "stable";
    // The originals are read into memory before a case touches them, since the loop restores the
    // tree from these copies.
    const std::string manifest = files.read(channel / "version.json").value();
    const std::string signature = files.read(channel / "version.json.sig").value();
    const std::string boardPath = Manifest::parse(manifest).value().board.value();
    // A real key pair other than the publisher's, so the forged signature is well formed and fails
    // on the key alone.
    const std::string forger = ed25519::generate().value().privatePem;
    struct Case {
        const char* name;
        std::function<void()> change;
        bool applied;
        const char* status;
        const char* problem;  // what check says, nullptr when the tree is good
    };
    // The changes are lambdas, run one at a time in the loop and not while the array is built. The
    // manifest edit swaps the last character for a space and a newline, enough to break a
    // signature made over the exact bytes. The replaced page leaves manifest and signature intact,
    // so it passes the signature and is caught by its digest.
    const Case cases[] = {
        {"good signature", [] {}, true, "已更新至 v1.0.2（stable）", nullptr},
        {"signature missing", [&] { fs::remove(channel / "version.json.sig"); }, false, "检查失败：签名校验失败",
         "version.json.sig is missing"},
        {"signature forged with another key",
         [&] { files.put(channel / "version.json.sig", ed25519::sign(forger, manifest).value()); }, false,
         "检查失败：签名校验失败", "version.json.sig does not verify"},
        {"manifest edited after signing",
         [&] { files.put(channel / "version.json", manifest.substr(0, manifest.size() - 1) + " \n"); }, false,
         "检查失败：签名校验失败", "version.json.sig does not verify"},
        {"page replaced on the server", [&] { files.put(channel / boardPath, secondPage); }, false,
         "检查失败：文件校验失败", "does not match its digest"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // All three files are written back each time, because the case before may have removed or
        // changed one of them.
        files.put(channel / "version.json", manifest);
        files.put(channel / "version.json.sig", signature);
        files.put(channel / boardPath, firstPage);
        c.change();
        // The first case applies 1.0.2. Without clearing the settings and the stored files, later
        // engines would start from that version, and hasHotBoard() would be true whatever they
        // made of the tree. The clearing has to come before the new engine is made.
        settings.values.clear();
        fs::remove_all(files.appDirectory() / "hot");
        auto engine = engineFor(nginx.origin() + "/hot/", publicKey);
        EXPECT_EQ(check(*engine), c.applied);
        EXPECT_EQ(engine->status(), c.status);
        // A refused update must leave no page behind, not merely report failure.
        EXPECT_EQ(engine->hasHotBoard(), c.applied);
        run = publish({"check", "--root", hot, "--public-key", publicKey});
        EXPECT_EQ(run.exitCode, c.problem ? 1 : 0) << run.out;
        // The check command lists its findings on stdout, unlike the refusals above, which are
        // looked for on stderr.
        if (c.problem) {
            EXPECT_NE(run.out.find(c.problem), std::string::npos) << run.out;
        }
    }
}
