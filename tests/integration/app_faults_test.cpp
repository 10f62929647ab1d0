// The real app when its start is cut short or its data folder stops taking writes.
#include <gtest/gtest.h>

#include <gio/gio.h>
#include <signal.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>

#include "app_runner.h"
#include "app_test.h"
#include "fakes/temp_files.h"
#include "gtk/windows/board_host_view.h"
#include "posix/posix_files.h"
#include "test_paths.h"
#include "update/hot_release.h"
#include "update/hot_update.h"

using namespace brevalon;
using brevalon::testing::AppTest;
using brevalon::testing::WebHarness;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A board page that takes its time to say it is ready, so a start can be cut short meanwhile.
std::string pageReadyAfter(const std::string& title, int ms) {
    return "<!doctype html><title>" + title +
           "</title><script>window.__brevalon = {};"
           "setTimeout(function () { webkit.messageHandlers.brevalon.postMessage({type: 'ready'}); }, " +
           std::to_string(ms) + ");</script>";
}

}  // namespace

class AppStartCutShort : public AppTest {};

TEST_F(AppStartCutShort, TwoStartsKilledWhileANewPageIsUnderWatchRollItBackAtTheNext) {
    // An earlier run applied 2.0.0 over 1.0.0, which had started on this device.
    const fs::path hot = profile / "data" / "Brevalon" / "hot";
    PosixFiles files(profile / "data", profile / "cache");
    HotRelease release(files, hot);
    release.load("stable", std::nullopt, std::nullopt);
    auto before = release.stage(pageReadyAfter("v1", 0), std::string("{}"));
    auto fresh = release.stage(pageReadyAfter("v2", 60000), std::string("{}"));
    ASSERT_TRUE(before && fresh);
    ASSERT_TRUE(release.commit(HotRelease::Record{
        "stable", {"2.0.0", fresh.value(), false}, HotRelease::Entry{"1.0.0", before.value(), true}}));

    // The marker this start writes as it loads the page: the starts failed so far, and "under watch".
    auto underWatch = [&](int failed) {
        auto marker = readFile(hot / "watch.json");
        return marker.find("\"failedStarts\":" + std::to_string(failed)) != std::string::npos &&
               marker.find("\"underWatch\":true") != std::string::npos;
    };
    for (int kill = 0; kill < 2; ++kill) {
        SCOPED_TRACE(kill);
        std::string profileArg = profile.string();
        const char* argv[] = {BREVALON_APP_BINARY, "--profile", profileArg.c_str(), nullptr};
        GError* error = nullptr;
        GSubprocess* app = g_subprocess_newv(argv, G_SUBPROCESS_FLAGS_NONE, &error);
        ASSERT_TRUE(app) << error->message;
        // Killed while the new page loads: by the page, the user, the memory killer or the battery.
        bool watched = WebHarness::spinUntil([&] { return underWatch(kill); }, 60s);
        g_subprocess_send_signal(app, SIGKILL);
        g_subprocess_wait(app, nullptr, nullptr);
        g_object_unref(app);
        ASSERT_TRUE(watched);
        EXPECT_TRUE(fs::exists(hot / HotRelease::recordName));
    }

    // The next start counts the second cut start, gives the page up and shows the one before it.
    auto run = brevalon::testing::runApp({"--profile", profile.string(), "--startup-report"});
    ASSERT_TRUE(run.done);
    EXPECT_EQ(run.status, 0) << run.out;
    auto record = HotRelease::decode(parseJson(readFile(hot / HotRelease::recordName)).value());
    ASSERT_TRUE(record);
    EXPECT_EQ(record->current.version, "1.0.0");
    auto settings = parseJson(readFile(profile / "config" / "brevalon" / "defaults.json"));
    ASSERT_TRUE(settings);
    EXPECT_EQ((*settings)["hot.blocked.stable"], Json::array({"2.0.0"}));
    EXPECT_FALSE(fs::exists(hot / "watch.json"));
}

// The data folder stops taking writes while the app runs: a full card, a folder made read-only.
class AppDataFolderReadOnly : public AppTest {
protected:
    void SetUp() override {
        data = profile / "data";
        fs::create_directories(data);
        if (::geteuid() == 0) {
            ASSERT_EQ(::mount("tmpfs", data.c_str(), "tmpfs", 0, "size=64m"), 0) << std::strerror(errno);
            mounted = true;
        }
    }
    void TearDown() override {
        app.reset();
        if (mounted) ::umount2(data.c_str(), MNT_DETACH);
    }
    void setWritable(bool writable) {
        auto folder = data / "Brevalon";
        if (mounted) {
            unsigned long flags = MS_REMOUNT | (writable ? 0 : MS_RDONLY);
            ASSERT_EQ(::mount("tmpfs", data.c_str(), "tmpfs", flags, "size=64m"), 0) << std::strerror(errno);
        } else {
            fs::permissions(folder, writable ? fs::perms::owner_all : fs::perms::owner_read | fs::perms::owner_exec);
        }
    }

    fs::path data;
    bool mounted = false;
};

TEST_F(AppDataFolderReadOnly, TheBoardSaysSoUntilASaveSucceedsAndNothingIsLost) {
    start();
    ASSERT_TRUE(waitFor("ready", 1));
    gtk::BoardHostView& host = window().host();
    EXPECT_FALSE(host.saveNoticeShown());
    EXPECT_FALSE(host.saveNoticeLaidOut()) << "a hidden notice is not measured with the window";

    setWritable(false);
    postFromPage(R"({type: 'storeSet', key: 'board.items', value: [{id: 'a', text: '练习册第 5 页'}]})");
    ASSERT_TRUE(WebHarness::spinUntil([&] { return host.saveNoticeShown(); }, 10s))
        << "the user learns it on the board, not only on standard error";

    setWritable(true);
    ASSERT_TRUE(WebHarness::spinUntil([&] { return !host.saveNoticeShown(); }, 30s))
        << "it goes by itself once a save succeeds";
    ASSERT_TRUE(WebHarness::spinUntil([&] { return !host.saveNoticeLaidOut(); }, 10s))
        << "and leaves the layout once it has slid away";
    auto stored = parseJson(readFile(data / "Brevalon" / "nativestore.json"));
    ASSERT_TRUE(stored);
    EXPECT_NE(stored->dump().find("练习册第 5 页"), std::string::npos);
}
