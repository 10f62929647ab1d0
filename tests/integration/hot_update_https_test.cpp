#include <gtest/gtest.h>

#include <glib.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <random>

#include "base/notification_center.h"
#include "fakes/memory_settings.h"
#include "fakes/temp_files.h"
#include "gtk/backends/glib_main_queue.h"
#include "gtk/backends/soup_http.h"
#include "gtk/backends/system_clock.h"
#include "https_servers.h"
#include "update/hot_update.h"
#include "update/update_trust.h"

using namespace brevalon;
using namespace brevalon::testing_support;
namespace fs = std::filesystem;

namespace {

// Carries the same __brevalon text as the good page below, but differs from every served page, so
// a comparison shows whether the file was replaced.
const std::string currentPage = "<html>current page __brevalon</html>";

// Passes every transfer to the real backend and counts the ones still in flight, so a test
// can wait for a transfer whose failure the engine deliberately keeps quiet about.
class CountingHttp : public Http {
public:
    // The inner backend is held by reference, so it has to be created before this wrapper and stay
    // alive while requests are passed on.
    explicit CountingHttp(Http& inner) : m_inner(inner) {}
    // Counts the transfer before handing it over, so it is in flight from the moment of the call.
    // The wrapped completion captures this, so the wrapper must still exist when the transfer
    // reports.
    void get(const HttpRequest& request, std::function<void(HttpResponse)> completion) override {
        ++inFlight;
        urls.push_back(request.url);
        m_inner.get(request, [this, completion = std::move(completion)](HttpResponse r) {
            // The count drops before the completion runs. A completion that starts a further
            // transfer raises it again before control returns to spinUntil, which therefore does
            // not see a false 0 between the two.
            --inFlight;
            completion(std::move(r));
        });
    }
    // Package downloads are counted but not added to urls, which lists get requests only.
    void download(const HttpRequest& request, const fs::path& directory,
                  std::function<void(HttpDownload)> completion) override {
        ++inFlight;
        m_inner.download(request, directory, [this, completion = std::move(completion)](HttpDownload d) {
            --inFlight;
            completion(std::move(d));
        });
    }
    int inFlight = 0;
    // In request order with repeats kept, so a test can count how often one address was fetched.
    std::vector<std::string> urls;

private:
    Http& m_inner;
};

// The temporary stream closes at the end of the statement, so the bytes are on disk before a
// server is asked for them.
void writeFile(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

class HotUpdateOverHttps : public testing::Test {
protected:
    HotUpdateOverHttps() : ca(files.root() / "tls", "brevalon") {
        // The backend trusts exactly this test's authority.
        soup = std::make_unique<gtk::SoupHttp>(files, ca.caFile);
        http = std::make_unique<CountingHttp>(*soup);
        for (const char* name : {notifications::hotUpdateApplied, notifications::hotUpdateAutoApplied,
                                 notifications::ipaDownloaded, notifications::hotUpdateRolledBack})
            subscriptions.push_back(
                center.addObserver(name, [this, name](const NotificationObject&) { posted.push_back(name); }));
    }

    std::shared_ptr<HotUpdate> engineFor(const std::string& base,
                                         std::chrono::milliseconds manifestLimit = std::chrono::seconds(15),
                                         std::chrono::milliseconds fileLimit = std::chrono::seconds(60)) {
        HotUpdate::Options options{base, files.root() / "web", manifestLimit, fileLimit};
        return engineWith(options);
    }
    std::shared_ptr<HotUpdate> engineWith(const HotUpdate::Options& options) {
        auto engine = HotUpdate::create({settings, files, *http, queue, center, trust}, options);
        statuses.emplace_back(engine->status());
        observations.push_back(engine->subscribe([this, raw = engine.get()] { statuses.push_back(raw->status()); }));
        return engine;
    }
    // Runs the automatic check to its end; the result of its completion.
    std::optional<bool> check(HotUpdate& engine) {
        std::optional<bool> result;
        engine.checkForUpdate([&](bool applied) { result = applied; });
        EXPECT_TRUE(spinUntil([&] { return result.has_value(); })) << "the check never ended";
        return result;
    }
    void manualCheck(HotUpdate& engine) {
        engine.downloadLatest();
        // The manifest is judged on a later turn of the main loop than its transfer ends, and a
        // package may still be arriving when the check itself is over: wait for both, then let
        // whatever the last transfer posted run before the test looks.
        EXPECT_TRUE(spinUntil([&] { return !engine.checking() && http->inFlight == 0; }));
        while (g_main_context_iteration(nullptr, FALSE)) {
        }
    }
    fs::path hot(const std::string& name) { return files.appDirectory() / "hot" / name; }
    // A file of the release the engine loads (the built-in page's when none is downloaded).
    std::optional<std::string> inUse(const HotUpdate& engine, const char* name) {
        return files.read(engine.boardPageURL().parent_path() / name);
    }
    std::vector<std::string> hotEntries() {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(files.appDirectory() / "hot")) names.push_back(e.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }
    // A page of the earlier, flat layout; the engine made next takes it in as the release in use.
    void putCurrentPage() {
        files.put(hot("board.html"), currentPage);
        files.put(hot("config.json"), "{\"current\":true}");
        settings.setValue("hot.localVersion.stable", SettingValue{std::string("1.5.0")});
    }
    void expectCurrentPageKept(HotUpdate& engine) {
        EXPECT_EQ(inUse(engine, "board.html"), currentPage);
        EXPECT_EQ(inUse(engine, "config.json"), "{\"current\":true}");
        EXPECT_EQ(engine.localVersion(), "1.5.0");
        EXPECT_EQ(settings.text("hot.localVersion.stable"), "1.5.0");
        EXPECT_TRUE(engine.history().empty());
        EXPECT_TRUE(posted.empty());
    }

    gtk::GlibMainQueue queue;
    fakes::MemorySettings settings;
    fakes::TempFiles files;
    NotificationCenter center;
    gtk::SystemClock clock;
    UpdateTrust trust{settings, clock, {}};
    TestCA ca;
    std::unique_ptr<gtk::SoupHttp> soup;
    std::unique_ptr<CountingHttp> http;
    std::vector<std::string> posted;
    std::vector<Subscription> subscriptions;
    // Every status line any engine of the test showed.
    std::vector<std::string> statuses;
    std::vector<Subscription> observations;
};

// The update host is provisioned and never shown: no status line may carry it, whatever failed.
void expectNoHostShown(const std::vector<std::string>& statuses) {
    for (const auto& status : statuses) EXPECT_EQ(status.find("127.0.0.1"), std::string::npos) << status;
}

}  // namespace

TEST_F(HotUpdateOverHttps, GoodUpdateAppliesAndThePackageArrives) {
    fs::path www = files.root() / "www";
    std::string package(300 * 1024, '\0');
    std::mt19937 random(7);
    for (auto& byte : package) byte = static_cast<char>(random());
    writeFile(www / "packages" / "Brevalon-1.1.0.ipa", package);
    const std::string newPage = "<!doctype html><title>岫文</title><script>window.__brevalon = {};</script>";
    writeFile(www / "hot" / "stable" / "pages" / "board.html", newPage);
    writeFile(www / "hot" / "stable" / "config.json", "{\"subjects\":\"语文\"}");
    Nginx nginx(files.root() / "nginx", www, ca);
    writeFile(www / "hot" / "stable" / "version.json",
              R"({"version":"1.2.0","notes":"更好的作业板","publishedAt":"2024-06-01","board":"pages/board.html",
                  "config":"config.json","ipa":{"version":"1.1.0","url":")" +
                  nginx.origin() + R"(/packages/Brevalon-1.1.0.ipa","size":"300 KB"}})");

    auto engine = engineFor(nginx.origin() + "/hot/");
    EXPECT_EQ(check(*engine), true);
    EXPECT_EQ(engine->status(), "已更新至 v1.2.0（stable）");
    EXPECT_EQ(engine->localVersion(), "1.2.0");
    EXPECT_EQ(inUse(*engine, "board.html"), newPage);
    EXPECT_EQ(inUse(*engine, "config.json"), "{\"subjects\":\"语文\"}");
    EXPECT_TRUE(engine->hasHotBoard());
    ASSERT_EQ(engine->history().size(), 1u);
    EXPECT_EQ(engine->history()[0].date, "2024-06-01");

    ASSERT_TRUE(spinUntil([&] { return engine->ipaDownloadedURL().has_value(); }));
    EXPECT_EQ(files.read(hot("Brevalon_1.1.0.ipa")), package);
    // The package and the board files travel independently, so either may finish last.
    auto applied = std::find(posted.begin(), posted.end(), "hotUpdateApplied");
    ASSERT_NE(applied, posted.end());
    ASSERT_NE(applied + 1, posted.end());
    EXPECT_EQ(applied[1], "hotUpdateAutoApplied");
    EXPECT_EQ(std::count(posted.begin(), posted.end(), "ipaDownloaded"), 1);
    EXPECT_EQ(posted.size(), 3u);
    EXPECT_EQ(engine->status(),
              posted.back() == "ipaDownloaded" ? "原生安装包已下载，可一键安装" : "已更新至 v1.2.0（stable）");
    auto entries = hotEntries();  // sorted: the package, the release's folder, its record
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0], "Brevalon_1.1.0.ipa");
    EXPECT_EQ(entries[1].rfind(HotRelease::folderPrefix, 0), 0u) << "the release in its own folder";
    EXPECT_EQ(entries[2], "release.json");

    // Checked again: current, and the stored package is published without a second transfer.
    engine->clearDownloadedPackage();
    EXPECT_EQ(check(*engine), false);
    EXPECT_EQ(engine->status(), "已是最新（v1.2.0 · stable）");
    EXPECT_TRUE(engine->ipaDownloadedURL());

    std::string log = nginx.accessLog();
    EXPECT_NE(log.find("/hot/stable/version.json|BrevalonApp/1.0.0|no-cache"), std::string::npos) << log;
    EXPECT_NE(log.find("/hot/stable/pages/board.html|-|-"), std::string::npos) << log;
    EXPECT_EQ(log.find("Brevalon-1.1.0.ipa", log.find("Brevalon-1.1.0.ipa") + 1), std::string::npos)
        << "the package was fetched once";
}

// The web root is empty, so nginx answers 404 with an error page. That answer arrives whole and is
// judged as a manifest, not as a connection failure. The automatic and the manual check word the
// same result differently.
TEST_F(HotUpdateOverHttps, MissingChannelIsReportedAsABadManifest) {
    fs::path www = files.root() / "www";
    fs::create_directories(www);
    Nginx nginx(files.root() / "nginx", www, ca);
    putCurrentPage();
    auto engine = engineFor(nginx.origin() + "/hot");
    EXPECT_EQ(check(*engine), false);
    EXPECT_EQ(engine->status(), "更新清单格式错误");
    manualCheck(*engine);
    EXPECT_EQ(engine->status(), "检查失败");
    expectCurrentPageKept(*engine);
}

TEST_F(HotUpdateOverHttps, BadManifestsLeaveTheCurrentPage) {
    FaultServer server(ca.serverCert, ca.serverKey, files.root() / "plain.log");
    putCurrentPage();
    struct Case {
        const char* fault;
        const char* status;
    };
    for (auto c :
         {Case{"truncated", "检查失败：连接提前关闭，数据不完整"}, Case{"error500", "更新清单格式错误"},
          Case{"huge", "检查失败：响应过大"}, Case{"notutf8", "更新清单格式错误"},
          Case{"notobject", "更新清单格式错误"},
          // The plain listener would serve a good, newer manifest; it is never asked.
          Case{"redirect-http", "检查失败：拒绝了不安全的重定向"}, Case{"hops-6", "检查失败：拒绝了不安全的重定向"}}) {
        SCOPED_TRACE(c.fault);
        auto engine = engineFor(server.origin() + "/" + c.fault);
        EXPECT_EQ(check(*engine), false);
        EXPECT_EQ(engine->status(), c.status);
        expectCurrentPageKept(*engine);
    }
    EXPECT_EQ(hotEntries().size(), 2u) << "the release in use and its record, nothing more";
    EXPECT_EQ(server.plainConnections(), 0) << "nothing was sent over plain http";
    expectNoHostShown(statuses);
}

TEST_F(HotUpdateOverHttps, UpToFiveHttpsRedirectsAreFollowed) {
    FaultServer server(ca.serverCert, ca.serverKey);
    putCurrentPage();
    // Every file of the update, manifest included, comes through five relative redirects.
    auto engine = engineFor(server.origin() + "/hops-5");
    EXPECT_EQ(check(*engine), true);
    EXPECT_EQ(engine->status(), "已更新至 v2.0.0（stable）");
    EXPECT_NE(inUse(*engine, "board.html").value_or("").find("fault server page"), std::string::npos);
    EXPECT_EQ(inUse(*engine, "config.json"), "{\"from\":\"fault server\"}");
}

TEST_F(HotUpdateOverHttps, StalledManifestHitsTheTimeLimit) {
    FaultServer server(ca.serverCert, ca.serverKey);
    putCurrentPage();
    // Only the manifest limit is shortened. The 5 s bound below lies well under the 15 s default,
    // so passing it shows that the given limit was the one in force.
    auto engine = engineFor(server.origin() + "/stall", std::chrono::milliseconds(700));
    gint64 started = g_get_monotonic_time();
    EXPECT_EQ(check(*engine), false);
    EXPECT_EQ(engine->status(), "检查失败：请求超时");
    EXPECT_LT(g_get_monotonic_time() - started, 5 * G_USEC_PER_SEC);
    expectCurrentPageKept(*engine);
    expectNoHostShown(statuses);
}

TEST_F(HotUpdateOverHttps, RefusedPageFilesKeepTheCurrentPage) {
    FaultServer server(ca.serverCert, ca.serverKey, files.root() / "plain.log");
    // board-slow sends a byte a second, so only the whole-request deadline ends it;
    // board-redirect points at the plain listener, which would serve a good page.
    for (const char* fault :
         {"board-truncated", "board-404", "board-nomarker", "board-stall", "board-slow", "board-redirect"}) {
        SCOPED_TRACE(fault);
        putCurrentPage();
        auto engine =
            engineFor(server.origin() + "/" + fault, std::chrono::seconds(15), std::chrono::milliseconds(700));
        gint64 started = g_get_monotonic_time();
        EXPECT_EQ(check(*engine), false);
        EXPECT_LT(g_get_monotonic_time() - started, 5 * G_USEC_PER_SEC);
        EXPECT_EQ(engine->status(), "下载失败，保留当前版本");
        // The configuration that arrived whole is not put in under the old page.
        expectCurrentPageKept(*engine);
    }
    EXPECT_EQ(server.plainConnections(), 0) << "nothing was sent over plain http";
    expectNoHostShown(statuses);
}

TEST_F(HotUpdateOverHttps, FailedPackagesLeaveNoFileAndSayWhy) {
    FaultServer server(ca.serverCert, ca.serverKey, files.root() / "plain.log");
    struct Case {
        const char* fault;
        const char* status;
    };
    for (auto c : {Case{"package", "安装包下载失败：连接提前关闭，数据不完整"},
                   // A package over plain http is never requested, so there is nothing to report.
                   Case{"package-http", "已是最新（v1.0.1 · stable）"},
                   Case{"package-redirect", "安装包下载失败：拒绝了不安全的重定向"},
                   Case{"package-huge", "安装包下载失败：响应过大"}, Case{"package-hugecl", "安装包下载失败：响应过大"},
                   Case{"package-stall", "安装包下载失败：请求超时"},
                   // Never silent for the stall limit: only the floor on its rate ends it.
                   Case{"package-drip", "安装包下载失败：请求超时"}}) {
        SCOPED_TRACE(c.fault);
        HotUpdate::Options options{server.origin() + "/" + c.fault, files.root() / "web"};
        options.packageMaxBytes = 1 << 20;
        options.packageStallLimit = std::chrono::milliseconds(700);
        options.packageRateGrace = std::chrono::milliseconds(1000);
        auto engine = engineWith(options);
        gint64 started = g_get_monotonic_time();
        manualCheck(*engine);
        EXPECT_LT(g_get_monotonic_time() - started, 5 * G_USEC_PER_SEC);
        EXPECT_EQ(engine->status(), c.status);
        EXPECT_FALSE(engine->ipaDownloadedURL());
        EXPECT_TRUE(hotEntries().empty()) << "neither the package nor a temporary file";
        EXPECT_TRUE(posted.empty());
    }
    EXPECT_EQ(server.plainConnections(), 0) << "nothing was sent over plain http";
    expectNoHostShown(statuses);
}

TEST_F(HotUpdateOverHttps, UntrustedCertificateAndRefusedConnectionFailTheCheck) {
    // The name prefixes this authority's files, so sharing the directory does not overwrite those
    // of the trusted one.
    TestCA stranger(files.root() / "tls", "stranger");
    FaultServer impostor(stranger.serverCert, stranger.serverKey);
    putCurrentPage();
    struct Case {
        std::string base;
        const char* status;
    };
    // The path and ports are chosen so that each status points to one cause. Had the handshake
    // with the impostor succeeded, /error500 would have given the malformed manifest text. Both
    // free ports have no listener, yet the plain http base is refused as an invalid address, not
    // as a refused connection.
    for (const auto& c : {Case{impostor.origin() + "/error500", "检查失败：安全连接失败"},
                          Case{"https://127.0.0.1:" + std::to_string(freePort()), "检查失败：服务器拒绝连接"},
                          Case{"http://127.0.0.1:" + std::to_string(freePort()), "检查失败：无效的地址"}}) {
        SCOPED_TRACE(c.base);
        auto engine = engineFor(c.base);
        EXPECT_EQ(check(*engine), false);
        EXPECT_EQ(engine->status(), c.status);
        expectCurrentPageKept(*engine);
    }
    expectNoHostShown(statuses);
}

TEST_F(HotUpdateOverHttps, PageCutShortWithACleanCloseIsCaughtByItsDigest) {
    FaultServer server(ca.serverCert, ca.serverKey);
    putCurrentPage();
    auto engine = engineFor(server.origin() + "/cutpage");
    EXPECT_EQ(check(*engine), false);
    EXPECT_EQ(engine->status(), "检查失败：文件校验失败");
    EXPECT_EQ(inUse(*engine, "board.html"), currentPage);
    EXPECT_EQ(engine->localVersion(), "1.5.0");
    EXPECT_TRUE(posted.empty());
}

TEST_F(HotUpdateOverHttps, PageCutShortWithoutADigestIsRolledBackWhenItDoesNotStart) {
    FaultServer server(ca.serverCert, ca.serverKey);
    putCurrentPage();
    HotUpdate::Options options{server.origin() + "/cutpage-nodigest", files.root() / "web"};
    options.readyTimeLimit = std::chrono::milliseconds(300);
    auto engine = engineWith(options);
    // The transfer looks whole, so the cut page is applied ...
    EXPECT_EQ(check(*engine), true);
    EXPECT_EQ(inUse(*engine, "board.html")->size(), 30000u);
    // ... and the board loads it; its document loads, and it never posts "ready". The page
    // before it comes back for this start, and the next start tries the new one again.
    auto start = [&] {
        engine->pageLoadStarted(engine->boardPageURL());
        engine->pageDocumentLoaded();
    };
    start();
    ASSERT_TRUE(spinUntil([&] { return inUse(*engine, "board.html") == currentPage; }));
    EXPECT_EQ(engine->status(), "v2.0.0 本次未能启动，已暂时换回上一版本");
    EXPECT_EQ(inUse(*engine, "config.json"), "{\"current\":true}");
    EXPECT_TRUE(engine->blockedVersions().empty());
    EXPECT_EQ(posted.back(), "hotUpdateRolledBack");

    engine = engineWith(options);
    EXPECT_EQ(inUse(*engine, "board.html")->size(), 30000u);
    start();
    ASSERT_TRUE(spinUntil([&] { return engine->localVersion() == "1.5.0"; }));
    EXPECT_EQ(engine->status(), "已回退：v2.0.0 未能启动，已恢复上一版本");
    EXPECT_EQ(inUse(*engine, "board.html"), currentPage);
    EXPECT_EQ(inUse(*engine, "config.json"), "{\"current\":true}");
    EXPECT_EQ(engine->blockedVersions(), (std::vector<std::string>{"2.0.0"}));

    // The next check reads the same manifest and leaves the blocked page on the server.
    auto pageFetches = [&] {
        return std::count(http->urls.begin(), http->urls.end(),
                          server.origin() + "/cutpage-nodigest/stable/board.html");
    };
    EXPECT_EQ(pageFetches(), 1);
    EXPECT_EQ(check(*engine), false);
    EXPECT_EQ(engine->status(), "已跳过 v2.0.0：该版本曾未能启动");
    EXPECT_EQ(pageFetches(), 1);
}

TEST(SoupHttp, UnusableCAFileFailsEveryRequest) {
    fakes::TempFiles files;
    gtk::SoupHttp http(files, "relative/ca.pem");
    std::optional<HttpResponse> response;
    HttpRequest request;
    request.url = "https://127.0.0.1:1/x";
    http.get(request, [&](HttpResponse r) { response = std::move(r); });
    EXPECT_FALSE(response) << "completions never run inside the call";
    ASSERT_TRUE(spinUntil([&] { return response.has_value(); }));
    EXPECT_FALSE(response->body);
    EXPECT_EQ(response->error, HttpErrorKind::Tls);
}

TEST_F(HotUpdateOverHttps, QuittingDuringADownloadLeavesNoPartialFile) {
    FaultServer server(ca.serverCert, ca.serverKey);
    auto engine = engineFor(server.origin() + "/package-stall");
    engine->downloadLatest();
    // True once the directory holds a single entry whose name begins with the temporary prefix,
    // which means the download has started and not finished.
    auto partialOnly = [&] {
        auto entries = hotEntries();
        return entries.size() == 1 && entries[0].rfind(Http::downloadPrefix, 0) == 0;
    };
    ASSERT_TRUE(spinUntil(partialOnly));
    soup.reset();  // the app quits with the package still arriving
    // Checked without a loop iteration in between, so destroying the backend must itself remove
    // the file.
    EXPECT_TRUE(hotEntries().empty());
    // The aborted transfer still reports, to a caller that is no longer waiting.
    EXPECT_TRUE(spinUntil([&] { return http->inFlight == 0; }));
}
