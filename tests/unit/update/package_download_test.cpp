#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/notification_center.h"
#include "fakes/fixed_clock.h"
#include "fakes/manual_main_queue.h"
#include "fakes/memory_settings.h"
#include "fakes/scripted_http.h"
#include "fakes/temp_files.h"
#include "update/hot_update.h"
#include "update/update_trust.h"

using namespace brevalon;
using fakes::ScriptedHttp;

namespace {

const std::string hotBase = "https://updates.test/hot";
const std::string manifestURL = hotBase + "/stable/version.json";
const std::string packageURL = "https://downloads.test/Brevalon.ipa";

// The default board version 1.0.1 equals the local one, so only the package part of the manifest
// has anything to do. Pass a higher board version to start a board update as well.
std::string manifestWithPackage(const std::string& version, const std::string& url = packageURL,
                                const std::string& boardVersion = "1.0.1") {
    Json ipa{{"version", version}, {"url", url}};
    return compactJson(Json{{"version", boardVersion}, {"ipa", ipa}});
}

class PackageDownloadTest : public testing::Test {
protected:
    PackageDownloadTest() {
        subscription = center.addObserver(notifications::ipaDownloaded, [this](const NotificationObject& object) {
            announced.push_back(std::get<std::filesystem::path>(object));
        });
        engine = HotUpdate::create({settings, files, http, queue, center, trust}, {hotBase, files.root() / "web"});
    }
    void serve(const std::string& manifest) { http.routeBody(manifestURL, manifest); }
    void automaticCheck() {
        engine->checkForUpdate();
        queue.runPending();
    }
    void manualCheck() {
        engine->downloadLatest();
        queue.runPending();
    }
    std::filesystem::path hot(const std::string& name) { return files.appDirectory() / "hot" / name; }
    std::size_t hotEntries() {
        std::size_t n = 0;
        for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(hot(""))) ++n;
        return n;
    }

    fakes::ManualMainQueue queue;
    fakes::MemorySettings settings;
    fakes::TempFiles files;
    ScriptedHttp http{queue};
    NotificationCenter center;
    fakes::FixedClock clock;
    UpdateTrust trust{settings, clock, {}};
    std::vector<std::filesystem::path> announced;
    Subscription subscription;
    std::shared_ptr<HotUpdate> engine;
};

}  // namespace

TEST_F(PackageDownloadTest, NewerPackageIsFetchedStoredAndPublished) {
    serve(manifestWithPackage("1.2.0"));
    automaticCheck();
    ASSERT_TRUE(engine->pendingIPA());
    EXPECT_EQ(engine->pendingIPA()->version, "1.2.0");
    EXPECT_EQ(engine->ipaTargetName(), "Brevalon_1.2.0.ipa");
    // The board files are current, yet the package news stays on the status line.
    EXPECT_EQ(engine->status(), "后台下载原生安装包 v1.2.0…");
    ASSERT_EQ(http.pendingDownloads.size(), 1u);
    EXPECT_EQ(http.pendingDownloads[0].request.url, packageURL);
    EXPECT_TRUE(http.pendingDownloads[0].request.headers.empty());
    EXPECT_EQ(http.pendingDownloads[0].directory, files.appDirectory() / "hot");
    EXPECT_EQ(engine->dir(), files.appDirectory() / "hot");

    // Finishing the transfer only hands over the bytes. The move to the final name, the new status
    // and the announcement are checked after the queue has run.
    http.finishDownload(packageURL, "package bytes");
    queue.runPending();
    EXPECT_EQ(engine->ipaDownloadedURL(), hot("Brevalon_1.2.0.ipa"));
    EXPECT_EQ(files.read(hot("Brevalon_1.2.0.ipa")), "package bytes");
    EXPECT_EQ(engine->status(), "原生安装包已下载，可一键安装");
    EXPECT_EQ(announced, (std::vector<std::filesystem::path>{hot("Brevalon_1.2.0.ipa")}));
    EXPECT_EQ(hotEntries(), 1u) << "no temporary file is left";
}

// The first three versions are equal to or older than the shell's, with 1.0 counting as 1.0.0.
// Versions 1.0.1 and 2 are newer and start one transfer each.
TEST_F(PackageDownloadTest, OnlyPackagesNewerThanTheShellAreFetched) {
    struct Case {
        const char* version;
        bool fetched;
    };
    for (auto c :
         {Case{"1.0.0", false}, Case{"1.0", false}, Case{"0.9.9", false}, Case{"1.0.1", true}, Case{"2", true}}) {
        SCOPED_TRACE(c.version);
        // The engine is shared by all rows, so earlier transfers are dropped to let the count
        // below speak for the current row alone.
        http.pendingDownloads.clear();
        serve(manifestWithPackage(c.version));
        manualCheck();
        EXPECT_EQ(http.pendingDownloads.size(), c.fetched ? 1u : 0u);
        // Cases run oldest first, so no package is pending until the first newer one.
        EXPECT_EQ(engine->pendingIPA().has_value(), c.fetched);
    }
}

TEST_F(PackageDownloadTest, AutoDownloadSettingGovernsOnlyTheAutomaticCheck) {
    struct Case {
        std::optional<SettingValue> stored;
        bool automaticFetches;
    };
    for (const auto& c : {Case{std::nullopt, true}, Case{SettingValue{true}, true}, Case{SettingValue{false}, false},
                          Case{SettingValue{std::string("no")}, true}}) {
        SCOPED_TRACE(::testing::PrintToString(c.stored));
        while (!http.pendingDownloads.empty())
            http.failDownload(packageURL, HttpDownload::failure(HttpErrorKind::Network));
        queue.runPending();
        settings.setValue("hot.autoDownload", c.stored);
        serve(manifestWithPackage("1.1.0"));
        automaticCheck();
        EXPECT_EQ(http.pendingDownloads.size(), c.automaticFetches ? 1u : 0u);
        EXPECT_EQ(engine->status(),
                  c.automaticFetches ? "后台下载原生安装包 v1.1.0…" : "发现原生新版 v1.1.0，可在设置中手动更新");
        EXPECT_TRUE(engine->pendingIPA());
        manualCheck();
        EXPECT_EQ(http.pendingDownloads.size(), 1u) << "the manual check fetches it, or joins the download on its way";
        EXPECT_EQ(engine->status(), "后台下载原生安装包 v1.1.0…");
    }
    engine->setAutoDownload(false);
    EXPECT_EQ(settings.boolean("hot.autoDownload"), false);
    EXPECT_FALSE(engine->autoDownload());
}

TEST_F(PackageDownloadTest, StoredPackageIsRepublishedWithoutATransfer) {
    // The file already has the name the engine would give version 1.2.0. That name is what the
    // engine goes by here, since these bytes never came from a download.
    files.put(hot("Brevalon_1.2.0.ipa"), "stored");
    serve(manifestWithPackage("1.2.0", packageURL, "1.0.1"));
    manualCheck();
    EXPECT_TRUE(http.pendingDownloads.empty());
    EXPECT_EQ(engine->ipaDownloadedURL(), hot("Brevalon_1.2.0.ipa"));
    EXPECT_TRUE(announced.empty());
    // Nothing new about the package to tell, so the check ends on the up-to-date line
    // instead of staying at its "checking" text.
    EXPECT_EQ(engine->status(), "已是最新（v1.0.1 · stable）");

    // Clearing forgets the published path but leaves the file on disk. The next check therefore
    // finds it again and publishes it without a transfer.
    engine->clearDownloadedPackage();
    EXPECT_FALSE(engine->ipaDownloadedURL());
    EXPECT_TRUE(files.exists(hot("Brevalon_1.2.0.ipa")));
    automaticCheck();
    EXPECT_EQ(engine->ipaDownloadedURL(), hot("Brevalon_1.2.0.ipa"));
    EXPECT_EQ(files.read(hot("Brevalon_1.2.0.ipa")), "stored");
}

TEST_F(PackageDownloadTest, ManualCheckKeepsThePackageStatusWhileBoardIsCurrent) {
    serve(manifestWithPackage("1.1.0"));
    manualCheck();
    EXPECT_EQ(engine->status(), "后台下载原生安装包 v1.1.0…");
    // This manifest has no ipa member, so nothing about a package is left to report and the line
    // returns to the up-to-date text.
    serve(R"({"version":"1.0.1"})");
    manualCheck();
    EXPECT_EQ(engine->status(), "已是最新（v1.0.1 · stable）");
}

// The package transfer is still pending when the board update completes, and the board result is
// the text that stays on the status line.
TEST_F(PackageDownloadTest, PackageAndNewerBoardFilesBothProceed) {
    serve(manifestWithPackage("1.1.0", packageURL, "2.0.0"));
    automaticCheck();
    EXPECT_EQ(http.pendingDownloads.size(), 1u);
    EXPECT_EQ(engine->localVersion(), "2.0.0");
    EXPECT_EQ(engine->status(), "已更新至 v2.0.0（stable）");
}

TEST_F(PackageDownloadTest, EachDownloadLandsUnderItsOwnName) {
    serve(manifestWithPackage("1.1.0", "https://downloads.test/a.ipa"));
    automaticCheck();
    serve(manifestWithPackage("1.2.0", "https://downloads.test/b.ipa"));
    automaticCheck();
    EXPECT_EQ(engine->ipaTargetName(), "Brevalon_1.2.0.ipa");
    // The newer download finishes first on purpose. By now ipaTargetName() says 1.2.0, so a name
    // looked up at completion would put both files there; each transfer must keep the name it
    // started with.
    http.finishDownload("https://downloads.test/b.ipa", "b");
    http.finishDownload("https://downloads.test/a.ipa", "a");
    queue.runPending();
    EXPECT_EQ(files.read(hot("Brevalon_1.1.0.ipa")), "a");
    EXPECT_EQ(files.read(hot("Brevalon_1.2.0.ipa")), "b");
    EXPECT_EQ(engine->ipaDownloadedURL(), hot("Brevalon_1.1.0.ipa")) << "the last one to finish is published";
}

TEST_F(PackageDownloadTest, ChecksOfOneVersionShareOneDownload) {
    serve(manifestWithPackage("1.1.0"));
    automaticCheck();
    automaticCheck();
    manualCheck();
    ASSERT_EQ(http.pendingDownloads.size(), 1u);
    EXPECT_EQ(http.pendingDownloads.front().request.minimumRate, HotUpdate::Options{}.packageRateFloor)
        << "a package that trickles in is given up";
    http.finishDownload(packageURL, "first");
    queue.runPending();
    EXPECT_EQ(files.read(hot("Brevalon_1.1.0.ipa")), "first");
    EXPECT_EQ(hotEntries(), 1u);
    EXPECT_EQ(announced.size(), 1u);
    // Once it is over, the next check that finds no file starts another.
    ASSERT_TRUE(files.removeAll(hot("Brevalon_1.1.0.ipa")));
    automaticCheck();
    EXPECT_EQ(http.pendingDownloads.size(), 1u);
}

TEST_F(PackageDownloadTest, DownloadIsLimitedInSizeAndStall) {
    serve(manifestWithPackage("1.1.0"));
    automaticCheck();
    ASSERT_EQ(http.pendingDownloads.size(), 1u);
    const HttpRequest& request = http.pendingDownloads[0].request;
    // The cap is 2^30 bytes, or 1 GiB. The shift is done on a 64-bit value to match the width of
    // the field.
    EXPECT_EQ(request.maxBodyBytes, std::int64_t{1} << 30);
    EXPECT_EQ(request.stallLimit, std::chrono::seconds(60));
    EXPECT_EQ(request.timeLimit.count(), 0) << "a large package may take long while it keeps arriving";
}

TEST_F(PackageDownloadTest, FailedTransfersSayWhyAndTheNextCheckTriesAgain) {
    struct Case {
        HttpDownload outcome;
        const char* status;
    };
    for (const auto& c :
         {Case{{std::nullopt, std::nullopt, 0, HttpErrorKind::ConnectionRefused}, "安装包下载失败：服务器拒绝连接"},
          Case{{std::nullopt, std::nullopt, 404, HttpErrorKind::BadStatus}, "安装包下载失败：服务器返回错误"},
          Case{{std::nullopt, std::nullopt, 200, HttpErrorKind::TooLarge}, "安装包下载失败：响应过大"},
          Case{{std::nullopt, std::nullopt, 200, HttpErrorKind::NoSpace}, "安装包下载失败：存储空间不足"},
          Case{{std::nullopt, std::nullopt, 200, HttpErrorKind::Timeout}, "安装包下载失败：请求超时"}}) {
        SCOPED_TRACE(c.status);
        serve(manifestWithPackage("1.1.0"));
        automaticCheck();
        ASSERT_TRUE(http.failDownload(packageURL, c.outcome));
        queue.runPending();
        EXPECT_EQ(engine->status(), c.status);
        EXPECT_FALSE(engine->ipaDownloadedURL());
        EXPECT_TRUE(announced.empty());
        EXPECT_EQ(hotEntries(), 0u);
    }
    automaticCheck();
    EXPECT_EQ(http.pendingDownloads.size(), 1u) << "the next check tries again";
}

TEST_F(PackageDownloadTest, PartialDownloadsAreRemovedAtStart) {
    files.put(hot(".download-a1B2c3"), "half a package");
    files.put(hot(".download-zz"), "");
    files.put(hot("Brevalon_1.1.0.ipa"), "a whole package");
    files.put(hot("keep") / ".download-nested", "not ours to judge");
    auto fresh = HotUpdate::create({settings, files, http, queue, center, trust}, {hotBase, files.root() / "web"});
    EXPECT_FALSE(std::filesystem::exists(hot(".download-a1B2c3")));
    EXPECT_FALSE(std::filesystem::exists(hot(".download-zz")));
    EXPECT_EQ(files.read(hot("Brevalon_1.1.0.ipa")), "a whole package");
    EXPECT_TRUE(std::filesystem::exists(hot("keep") / ".download-nested"));
}

TEST_F(PackageDownloadTest, FailedMoveIsReported) {
    serve(manifestWithPackage("1.1.0"));
    automaticCheck();
    // The transfer itself succeeds, but its result waits in the queue. That gap lets the test
    // delete the temporary file before the engine tries to move it.
    http.finishDownload(packageURL, "bytes");
    // The temporary file vanishes before it can be moved into place.
    for (const auto& entry : std::filesystem::directory_iterator(hot(""))) std::filesystem::remove(entry.path());
    queue.runPending();
    EXPECT_EQ(engine->status(), "安装包下载失败：无法把安装包移入更新目录");
    EXPECT_FALSE(engine->ipaDownloadedURL());
    EXPECT_TRUE(announced.empty());
}

// The version becomes part of a file name, so separators, "..", control characters and overlong
// text must not get through. The address must use https, and plain http is refused in either
// letter case. A refusal leaves the target name empty and shows no error, so the status ends on
// the up-to-date line.
TEST_F(PackageDownloadTest, UnusableAddressesAndNamesAreRefusedSilently) {
    struct Case {
        std::string version;
        std::string url;
    };
    // The rows with version 1.1.0 vary the address, and the others keep a good address and vary
    // the version. The row with a NUL byte passes its length of 3, because a plain C string would
    // end after the "2". The last version is 302 characters long.
    for (const auto& c :
         {Case{"1.1.0", "not a url"}, Case{"1.1.0", "ftp://h/p.ipa"}, Case{"1.1.0", ""},
          Case{"1.1.0", "http://downloads.test/Brevalon.ipa"}, Case{"1.1.0", "HTTP://h/p.ipa"},
          Case{"1.1.0", "httpsx://h/p.ipa"}, Case{"2/../../../../evil", packageURL}, Case{"2.0/x", packageURL},
          Case{"2\\x", packageURL}, Case{"2..0", packageURL}, Case{std::string("2\0x", 3), packageURL},
          Case{"2\n0", packageURL}, Case{"2." + std::string(300, '1'), packageURL}}) {
        SCOPED_TRACE(c.version + " " + c.url);
        serve(compactJson(Json{{"version", "1.0.1"}, {"ipa", Json{{"version", c.version}, {"url", c.url}}}}));
        manualCheck();
        EXPECT_TRUE(http.pendingDownloads.empty());
        EXPECT_EQ(engine->ipaTargetName(), "");
        EXPECT_EQ(engine->status(), "已是最新（v1.0.1 · stable）");
        EXPECT_TRUE(engine->pendingIPA());
    }
}
