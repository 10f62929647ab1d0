/*
 * Runs HotUpdate on fakes through checking a manifest, fetching and applying a release, refusing
 * one, and judging whether a page starts. Answers are routed beforehand or given with respond(),
 * and they reach the engine when the manual queue runs, so results are looked at after
 * runPending(), advance() or check(). Engines of one test share settings, files and clock, so a
 * second make() plays the next start of the app and sees what the first one stored. The signed
 * tests add keys and stamps to the same path, and the start tests report page events by hand while
 * moving time forward.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <utility>
#include <vector>

#include "base/crypto.h"
#include "base/ed25519.h"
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

// Has no slash at the end, because channelURL() and make() each add their own.
const std::string base = "https://updates.test/hot";
// The word __brevalon matters: a downloaded page without it is refused, as
// ARefusedPageKeepsTheCurrentOneAndItsConfig shows.
const std::string page = "<html><script>window.__brevalon = {};</script></html>";

std::string channelURL(const std::string& file, const std::string& channel = "stable") {
    return base + "/" + channel + "/" + file;
}

// A scripted answer in a few words, to name a case.
std::string describe(const HttpResponse& response) {
    if (response.error) return std::string(describeHttpError(*response.error)) + " " + std::to_string(response.status);
    // The body is cut to 60 bytes to keep the trace of a failed case short.
    return std::to_string(response.status) + " " + response.body.value_or("").substr(0, 60);
}

class HotUpdateTest : public testing::Test {
protected:
    // Records these four notifications with their payloads in the order they are posted.
    // boardRestart is not among them, so posted stays empty when a page is merely loaded again.
    HotUpdateTest() {
        for (const char* name : {notifications::hotUpdateApplied, notifications::hotUpdateAutoApplied,
                                 notifications::ipaDownloaded, notifications::hotUpdateRolledBack})
            subscriptions.push_back(center.addObserver(
                name, [this, name](const NotificationObject& object) { posted.emplace_back(name, object); }));
    }

    // An engine on the same settings and files, as the next start of the app makes it.
    std::shared_ptr<HotUpdate> make(UpdateKeys keys = {}) {
        // Each engine has its own trust and may have other keys, but all trusts stand on the same
        // settings, which is how an accepted sequence carries over to the next engine.
        trusts.push_back(std::make_unique<UpdateTrust>(settings, clock, std::move(keys)));
        HotUpdate::Options options{.baseURL = base + "/", .builtInBoardDirectory = files.root() / "web"};
        return HotUpdate::create({settings, files, http, queue, center, *trusts.back()}, options);
    }
    // Made on first use, so that a test can put files and settings in place before the start that
    // reads them. Resetting m_engine makes the next call start a new engine.
    HotUpdate& engine() {
        if (!m_engine) m_engine = make();
        return *m_engine;
    }
    // A route stays until it is replaced, so repeated checks read the same manifest and a later
    // call serves a new one.
    void serveManifest(const std::string& json, const std::string& channel = "stable") {
        http.routeBody(channelURL("version.json", channel), json);
    }
    // Where a test puts files in the hot directory before the engine starts (a page put as
    // board.html there is taken in as the release in use, as one of an earlier version would be).
    std::filesystem::path hot(const std::string& name) { return files.appDirectory() / "hot" / name; }
    // A file of the downloaded release an engine (the fixture's, unless given) loads; none
    // while it loads the built-in page.
    std::optional<std::string> hotFile(const std::string& name, HotUpdate* shown = nullptr) {
        // Asks the engine which page it loads and reads beside it, because a release has a folder
        // of its own that a test cannot name. A file read this way belongs to the same release as
        // the page.
        auto page = (shown ? *shown : engine()).boardPageURL();
        // The parent folder tells the built-in page from a downloaded one.
        if (page.parent_path() == files.root() / "web") return std::nullopt;
        return files.read(page.parent_path() / name);
    }
    std::vector<std::string> postedNames() const {
        std::vector<std::string> names;
        for (const auto& p : posted) names.push_back(p.first);
        return names;
    }
    // true means a release was applied, false that the check ended or was folded without one, and
    // nullopt that the completion has not run. Route the answers first: the completion writes to a
    // local of this call, so it has to run within runPending() below.
    std::optional<bool> check() {
        std::optional<bool> result;
        engine().checkForUpdate([&](bool applied) {
            EXPECT_FALSE(result) << "completion ran twice";
            result = applied;
        });
        queue.runPending();
        return result;
    }

    fakes::ManualMainQueue queue;
    fakes::MemorySettings settings;
    fakes::TempFiles files;
    ScriptedHttp http{queue};
    NotificationCenter center;
    fakes::FixedClock clock;  // 2027-01-15T08:00:00Z
    // Held by pointer so that growing the vector does not move a trust that an earlier engine was
    // made with.
    std::vector<std::unique_ptr<UpdateTrust>> trusts;
    std::vector<std::pair<std::string, NotificationObject>> posted;
    std::vector<Subscription> subscriptions;
    // Declared last and so destroyed first, before the settings, files and trusts it was made
    // with.
    std::shared_ptr<HotUpdate> m_engine;
};

}  // namespace

TEST_F(HotUpdateTest, FreshInstallUsesTheBuiltInPageAndFindsItCurrent) {
    EXPECT_EQ(engine().status(), "未检查");
    // With nothing stored, the version is that of the built-in page. It is separate from the 1.0.0
    // that the User-Agent below reports.
    EXPECT_EQ(engine().localVersion(), "1.0.1");
    EXPECT_EQ(engine().currentChannel(), "stable");
    EXPECT_EQ(engine().boardPageURL(), files.root() / "web" / "board.html");
    EXPECT_FALSE(engine().hasHotBoard());
    EXPECT_TRUE(std::filesystem::is_directory(hot("")));
    EXPECT_TRUE(engine().autoDownload());

    serveManifest(R"({"version":"1.0.1"})");
    engine().checkForUpdate();
    EXPECT_EQ(engine().status(), "检查更新中…（stable）");
    // The check started above is still open, so this one is folded into it and answered false. The
    // status on the next line comes from the first check, which the same runPending() finishes.
    EXPECT_EQ(check(), false);
    EXPECT_EQ(engine().status(), "已是最新（v1.0.1 · stable）");

    ASSERT_FALSE(http.requests.empty());
    const auto& request = http.requests.front();
    EXPECT_EQ(request.url, base + "/stable/version.json");
    EXPECT_EQ(request.headers.at("User-Agent"), "BrevalonApp/1.0.0");
    EXPECT_TRUE(request.bypassCache);
    EXPECT_EQ(request.timeLimit, std::chrono::seconds(15));
    EXPECT_TRUE(posted.empty());
    // The manifest carried no notes, so there was nothing to record and the key was not even
    // created.
    EXPECT_FALSE(settings.values.count("hot.history"));
}

TEST_F(HotUpdateTest, FailedChecksReportAndChangeNothing) {
    // Gives the engine a downloaded page to lose, so that an unwanted change would show.
    files.put(hot("board.html"), "old page __brevalon");
    settings.setValue("hot.localVersion.stable", SettingValue{std::string("1.5.0")});
    std::string history = R"([{"version":"1.5.0","notes":"kept","date":"d"}])";
    settings.setValue("hot.history", SettingValue{Bytes(history.begin(), history.end())});
    struct Case {
        bool manual;
        HttpResponse response;
        const char* status;
    };
    // The byte ff cannot occur in UTF-8, so this text is refused although its JSON structure is
    // sound.
    const std::string notUtf8 = "{\"version\":\"9.0\",\"notes\":\"\xff\"}";
    // An automatic check separates a transfer that failed from a manifest that cannot be read, and
    // an error status such as 404 or 500 counts as the latter. A manual check reports plain 检查失败
    // for these. One bad part is enough: the notesList entry has a version but no notes, and it
    // refuses the manifest around it.
    for (const auto& c : {
             Case{false, ScriptedHttp::failure(HttpErrorKind::ConnectionRefused), "检查失败：服务器拒绝连接"},
             Case{false, ScriptedHttp::failure(HttpErrorKind::RedirectRefused), "检查失败：拒绝了不安全的重定向"},
             Case{false, ScriptedHttp::status(404), "更新清单格式错误"},
             Case{false, ScriptedHttp::status(500), "更新清单格式错误"},
             Case{false, ScriptedHttp::ok("<html>oops</html>"), "更新清单格式错误"},
             Case{false, ScriptedHttp::ok(R"({"version":9})"), "更新清单格式错误"},
             Case{false, ScriptedHttp::ok(R"({"version":"9","notes":"n","notesList":[{"version":"9"}]})"),
                  "更新清单格式错误"},
             Case{false, ScriptedHttp::ok(notUtf8), "更新清单格式错误"},
             Case{true, ScriptedHttp::failure(HttpErrorKind::ConnectionRefused), "检查失败"},
             Case{true, ScriptedHttp::status(500), "检查失败"},
             Case{true, ScriptedHttp::ok(R"({"version":"9","ipa":{"version":"2","url":"u","size":3}})"), "检查失败"},
         }) {
        SCOPED_TRACE(std::string(c.manual ? "manual: " : "automatic: ") + describe(c.response));
        auto engine = make();
        http.route(channelURL("version.json"), c.response);
        // Counted after make(), so that whatever the start writes is not charged to the check.
        int writes = settings.writes;
        std::optional<bool> result;
        if (c.manual)
            engine->downloadLatest();
        else
            engine->checkForUpdate([&](bool applied) { result = applied; });
        queue.runPending();
        EXPECT_EQ(engine->status(), c.status);
        // downloadLatest() takes no completion, so result stays unset in the manual cases.
        if (!c.manual) {
            EXPECT_EQ(result, false);
        }
        EXPECT_EQ(engine->localVersion(), "1.5.0");
        EXPECT_EQ(engine->history().size(), 1u);
        EXPECT_FALSE(engine->pendingIPA());
        EXPECT_EQ(settings.writes, writes);
        EXPECT_EQ(hotFile("board.html"), "old page __brevalon");
    }
    EXPECT_TRUE(posted.empty());
    // Eleven cases with one manifest request each; a twelfth request would mean that a refused
    // manifest was acted on.
    EXPECT_EQ(http.requests.size(), 11u) << "no file or package was requested";
}

TEST_F(HotUpdateTest, NewerManifestWithoutFilesIsAppliedAtOnce) {
    serveManifest(R"({"version":"1.1.0","notes":"新功能"})");
    EXPECT_EQ(check(), true);
    EXPECT_EQ(engine().localVersion(), "1.1.0");
    // The version is stored under a key that ends in the channel, so each channel has its own
    // number.
    EXPECT_EQ(settings.text("hot.localVersion.stable"), "1.1.0");
    EXPECT_EQ(engine().status(), "已更新至 v1.1.0（stable）");
    ASSERT_EQ(postedNames(), (std::vector<std::string>{"hotUpdateApplied", "hotUpdateAutoApplied"}));
    // hotUpdateApplied carries the version as a plain string, while hotUpdateAutoApplied carries a
    // map with version and notes.
    EXPECT_EQ(std::get<std::string>(posted[0].second), "1.1.0");
    EXPECT_EQ(std::get<TextMap>(posted[1].second), (TextMap{{"version", "1.1.0"}, {"notes", "新功能"}}));
    // The manifest names no board, so the version moves on while the built-in page stays in use.
    EXPECT_FALSE(engine().hasHotBoard());
    EXPECT_EQ(http.requests.size(), 1u);
}

TEST_F(HotUpdateTest, AppliesBothFilesFetchedTogether) {
    // No file is routed here, so both requests stay open and the test chooses the order of the
    // answers.
    serveManifest(R"({"version":"2.0.0","board":"pages/v2/board.html","config":"conf/c.json"})");
    engine().checkForUpdate();
    queue.runPending();
    EXPECT_EQ(engine().status(), "下载 v2.0.0…");
    // Neither file waits for the other.
    ASSERT_EQ(http.pendingGets.size(), 2u);
    EXPECT_EQ(http.pendingGets[0].request.url, channelURL("pages/v2/board.html"));
    EXPECT_EQ(http.pendingGets[1].request.url, channelURL("conf/c.json"));
    // Unlike the manifest, the files may come from a cache and are requested without a User-Agent
    // of their own.
    EXPECT_FALSE(http.pendingGets[0].request.bypassCache);
    EXPECT_TRUE(http.pendingGets[0].request.headers.empty());

    // The configuration is answered first on purpose: arriving early must not get it written
    // before the page.
    http.respond(channelURL("conf/c.json"), ScriptedHttp::ok("{\"k\":\"值\"}"));
    queue.runPending();
    // Both files are written together once both are judged, never half a release.
    EXPECT_FALSE(hotFile("config.json"));
    EXPECT_EQ(engine().localVersion(), "1.0.1");
    http.respond(channelURL("pages/v2/board.html"), ScriptedHttp::ok(page));
    queue.runPending();

    EXPECT_EQ(hotFile("board.html"), page);
    EXPECT_EQ(hotFile("config.json"), "{\"k\":\"值\"}");
    EXPECT_TRUE(engine().hasHotBoard());
    EXPECT_TRUE(engine().hasHotBoard());
    EXPECT_EQ(engine().boardPageURL().filename(), "board.html");
    EXPECT_EQ(engine().localVersion(), "2.0.0");
    EXPECT_EQ(engine().status(), "已更新至 v2.0.0（stable）");
    EXPECT_EQ(postedNames(), (std::vector<std::string>{"hotUpdateApplied", "hotUpdateAutoApplied"}));
}

TEST_F(HotUpdateTest, ARefusedPageKeepsTheCurrentOneAndItsConfig) {
    struct Case {
        std::string board;
        HttpResponse response;
    };
    // The bytes c3 28 are malformed UTF-8, since c3 opens a two-byte character and 28 cannot
    // continue it. The last case is served a good page but has a space in its path, so no request
    // can be formed. Wrong content, an error status and a broken transfer all end with the same
    // status text.
    for (const auto& c : {
             Case{"board.html", ScriptedHttp::ok("<html>no marker here</html>")},
             Case{"board.html", ScriptedHttp::ok("<html>__brevalon \xc3\x28</html>")},
             Case{"board.html", ScriptedHttp::status(404)},
             Case{"board.html", ScriptedHttp::failure(HttpErrorKind::RedirectRefused)},
             Case{"board.html", ScriptedHttp::failure(HttpErrorKind::CutShort)},
             Case{"bad name.html", ScriptedHttp::ok(page)},
         }) {
        SCOPED_TRACE(c.board + ": " + describe(c.response));
        std::filesystem::remove_all(hot(""));
        files.put(hot("board.html"), "current __brevalon");
        files.put(hot("config.json"), "old config");
        posted.clear();
        auto engine = make();
        http.route(channelURL(c.board), c.response);
        // The new configuration would be accepted by itself, so finding the old one afterwards
        // shows that the refused page held it back.
        http.routeBody(channelURL("config.json"), "new config");
        serveManifest(R"({"version":"3.0.0","board":")" + c.board + R"(","config":"config.json"})");
        std::optional<bool> result;
        engine->checkForUpdate([&](bool applied) { result = applied; });
        queue.runPending();
        EXPECT_EQ(result, false) << c.board;
        EXPECT_EQ(engine->status(), "下载失败，保留当前版本");
        EXPECT_EQ(engine->localVersion(), "1.0.1");
        // Settings hold no version at all here; 1.0.1 is the fallback, and a failed apply must not
        // store it.
        EXPECT_FALSE(settings.values.count("hot.localVersion.stable"));
        EXPECT_EQ(hotFile("board.html", engine.get()), "current __brevalon");
        EXPECT_EQ(hotFile("config.json", engine.get()), "old config") << "a release goes in whole or not at all";
        EXPECT_TRUE(posted.empty());
    }
}

TEST_F(HotUpdateTest, RefusedConfigDoesNotFailTheApply) {
    // Unlike the page, the configuration may fail in content, status or transfer and the release
    // still goes in.
    for (auto response :
         {ScriptedHttp::ok("\xff\xfe"), ScriptedHttp::status(500), ScriptedHttp::failure(HttpErrorKind::Timeout)}) {
        SCOPED_TRACE(describe(response));
        std::filesystem::remove_all(hot(""));
        files.put(hot("board.html"), "current __brevalon");
        files.put(hot("config.json"), "old config");
        settings.values.clear();
        http.routeBody(channelURL("board.html"), page);
        http.route(channelURL("config.json"), response);
        serveManifest(R"({"version":"3.0.0","board":"board.html","config":"config.json"})");
        auto engine = make();
        engine->checkForUpdate();
        queue.runPending();
        EXPECT_EQ(engine->localVersion(), "3.0.0");
        // hotFile() reads from the new release's folder, so the configuration in use was carried
        // over into it and did not merely stay behind.
        EXPECT_EQ(hotFile("config.json", engine.get()), "old config");
        EXPECT_EQ(hotFile("board.html", engine.get()), page);
        // Becomes the fixture's engine, so that check() below goes on from this round's release,
        // files included.
        m_engine = engine;
    }
    // An unformable configuration path is skipped the same way.
    settings.values.clear();
    serveManifest(R"({"version":"3.1.0","config":"with space.json"})");
    // 3.1.0 names no board either: only the version changes, and both files remain what they were.
    EXPECT_EQ(check(), true);
    EXPECT_EQ(hotFile("config.json"), "old config");
}

TEST_F(HotUpdateTest, FailedWriteOfThePageIsNotAnApply) {
    files.put(hot("board.html"), "current __brevalon");
    settings.setValue("hot.localVersion.stable", SettingValue{std::string("2.0.0")});
    http.routeBody(channelURL("board.html"), page);
    serveManifest(R"({"version":"3.0.0","board":"board.html"})");
    // Started while writes still work, so the flat board.html is taken in normally and the failure
    // hits the apply alone.
    engine();
    files.failWrites = true;
    EXPECT_EQ(check(), false);
    EXPECT_EQ(engine().status(), "写入失败，保留当前版本");
    // The version must not run ahead of the page: were 3.0.0 stored here, the next check would
    // call it current and not fetch the missing page.
    EXPECT_EQ(engine().localVersion(), "2.0.0");
    EXPECT_EQ(settings.text("hot.localVersion.stable"), "2.0.0");
    EXPECT_EQ(hotFile("board.html"), "current __brevalon");
    EXPECT_TRUE(posted.empty());

    // Once the disk takes writes again the same release is applied by the next check.
    files.failWrites = false;
    EXPECT_EQ(check(), true);
    EXPECT_EQ(engine().localVersion(), "3.0.0");
    EXPECT_EQ(hotFile("board.html"), page);
}

TEST_F(HotUpdateTest, ForceAppliesTheSameOrAnOlderVersionAgain) {
    settings.setValue("hot.localVersion.stable", SettingValue{std::string("2.0.0")});
    http.routeBody(channelURL("board.html"), page);
    // 2.0.0 is already recorded, so an unforced check would call each of these current. The second
    // 2.0.0 repeats the first, and 1.5.0 goes backwards.
    for (const char* version : {"2.0.0", "2.0.0", "1.5.0"}) {
        SCOPED_TRACE(version);
        serveManifest(std::string(R"({"version":")") + version + R"(","board":"board.html","force":true})");
        EXPECT_EQ(check(), true);
        EXPECT_EQ(engine().localVersion(), version);
    }
    // Three applies with two notifications each make 6.
    EXPECT_EQ(posted.size(), 6u);
    // Force also downloads the page again each time and does not reuse the copy on disk.
    EXPECT_EQ(http.countRequests(channelURL("board.html")), 3u);

    serveManifest(R"({"version":"1.5.0","board":"board.html","force":false})");
    EXPECT_EQ(check(), false);
    EXPECT_EQ(engine().status(), "已是最新（v1.5.0 · stable）");
}

TEST_F(HotUpdateTest, ManualCheckAppliesWithoutTheAutomaticNotice) {
    serveManifest(R"({"version":"1.2.0","notes":"n"})");
    engine().downloadLatest();
    EXPECT_EQ(engine().status(), "手动检查更新…");
    queue.runPending();
    EXPECT_EQ(engine().status(), "已更新至 v1.2.0（stable）");
    // hotUpdateAutoApplied is left out, because the user asked for this update and is already
    // looking at its status.
    EXPECT_EQ(postedNames(), (std::vector<std::string>{"hotUpdateApplied"}));
    engine().downloadLatest();
    queue.runPending();
    EXPECT_EQ(engine().status(), "已是最新（v1.2.0 · stable）");
}

TEST_F(HotUpdateTest, HistoryFollowsTheManifest) {
    // Decodes the setting itself, so the test compares what the engine holds with what the next
    // start would read. A missing setting counts as an empty history, but the two dereferences
    // need readable data.
    auto stored = [&] {
        auto data = settings.data("hot.history");
        return data ? *decodeReleaseEntries(*parseJson(std::string(data->begin(), data->end())))
                    : std::vector<ReleaseEntry>{};
    };
    // publishedAt becomes the entry's date as free text, and the channel the manifest was read
    // from is added.
    serveManifest(R"({"version":"1.0.1","notes":"first","publishedAt":"5月1日"})");
    check();
    EXPECT_EQ(engine().history(), (std::vector<ReleaseEntry>{{"1.0.1", "first", "5月1日", "stable"}}));

    serveManifest(R"({"version":"0.9","notes":"older"})");
    check();
    serveManifest(R"({"version":"1.0.1","notes":"again"})");
    check();
    // There is one entry per version: reading 1.0.1 again replaced its notes, and since that
    // manifest had no publishedAt the old date is gone too. Version 0.9 was recorded although it
    // is older than the page in use and was not applied.
    std::vector<ReleaseEntry> expected{{"1.0.1", "again", "", "stable"}, {"0.9", "older", "", "stable"}};
    EXPECT_EQ(engine().history(), expected);
    EXPECT_EQ(stored(), expected);

    // Empty notes and no list: nothing is touched.
    int writes = settings.writes;
    serveManifest(R"({"version":"1.0.1","notes":"","notesList":[]})");
    // An empty notesList counts as no list. Treated as a replacement, it would have wiped the
    // history.
    check();
    EXPECT_EQ(engine().history(), expected);
    EXPECT_EQ(settings.writes, writes);

    // A list replaces everything, and the notes add nothing beside it.
    serveManifest(R"({"version":"1.0.1","notes":"ignored","notesList":[{"version":"7","notes":"x","date":"d"}]})");
    check();
    // Entries from a list keep their own date and have no channel, which is why the last field is
    // nullopt here and "stable" above.
    expected = {{"7", "x", "d", std::nullopt}};
    EXPECT_EQ(engine().history(), expected);
    EXPECT_EQ(make()->history(), expected) << "a new engine reads the stored history";
}

TEST_F(HotUpdateTest, UnreadableStoredHistoryStartsEmptyAndStays) {
    // Text that is not JSON, an object where an array is expected, and an entry without a date:
    // each makes the whole history unreadable.
    for (std::string data : {"not json", R"({"version":"1"})", R"([{"version":"1","notes":"n"}])"}) {
        SCOPED_TRACE(data);
        settings.setValue("hot.history", SettingValue{Bytes(data.begin(), data.end())});
        EXPECT_TRUE(make()->history().empty());
        // The start leaves the unreadable bytes as they are and does not store an empty list over
        // them.
        EXPECT_EQ(settings.data("hot.history"), Bytes(data.begin(), data.end()));
    }
    // The history is read as bytes, so a setting of the text type counts as absent whatever it
    // says.
    settings.setValue("hot.history", SettingValue{std::string("text, not data")});
    EXPECT_TRUE(make()->history().empty());
}

TEST_F(HotUpdateTest, RestoreBuiltInResetsEvenWithoutHotFiles) {
    // A version is recorded but no page is on disk. Restoring must still reset the number, or the
    // next check would measure manifests against 4.0.
    settings.setValue("hot.localVersion.stable", SettingValue{std::string("4.0")});
    engine().restoreBuiltIn();
    EXPECT_EQ(engine().localVersion(), "1.0.1");
    EXPECT_EQ(settings.text("hot.localVersion.stable"), "1.0.1");
    EXPECT_EQ(engine().status(), "已恢复内置版本");

    files.put(hot("board.html"), page);
    files.put(hot("config.json"), "{}");
    files.put(hot("Brevalon_1.1.0.ipa"), "pkg");
    // Flat files are taken in at the start, so files put there afterwards need a new engine to be
    // seen.
    m_engine = make();
    EXPECT_TRUE(engine().hasHotBoard());
    engine().restoreBuiltIn();
    EXPECT_FALSE(engine().hasHotBoard());
    EXPECT_FALSE(hotFile("config.json"));
    // The record of the release in use has to go as well, since it stands for a release whose
    // files were removed.
    EXPECT_FALSE(files.exists(hot("release.json")));
    // An installer package is not part of a board release and stays available after a restore.
    EXPECT_TRUE(files.exists(hot("Brevalon_1.1.0.ipa")));
    EXPECT_TRUE(posted.empty());
}

TEST_F(HotUpdateTest, ChannelSwitchFallsBackToBuiltInAndFetchesTheNewChannel) {
    settings.setValue("hot.localVersion.stable", SettingValue{std::string("2.0.0")});
    // A version left over from earlier use of preview, equal to the one about to be served.
    // Compared with this number, the manifest would look current.
    settings.setValue("hot.localVersion.preview", SettingValue{std::string("2.5.0")});
    files.put(hot("board.html"), "stable page __brevalon");
    files.put(hot("Brevalon_1.1.0.ipa"), "pkg");
    EXPECT_EQ(engine().localVersion(), "2.0.0");

    http.routeBody(channelURL("board.html", "preview"), "preview __brevalon");
    serveManifest(R"({"version":"2.5.0","board":"board.html"})", "preview");
    engine().setChannel("preview");
    EXPECT_EQ(settings.text("hot.channel"), "preview");
    EXPECT_EQ(engine().currentChannel(), "preview");
    // The switch takes effect before the network answers: the stable page is no longer used, the
    // version is that of the built-in page, and a check of the new channel has begun by itself.
    EXPECT_FALSE(engine().hasHotBoard());
    EXPECT_EQ(engine().localVersion(), "1.0.1");
    EXPECT_EQ(engine().status(), "检查更新中…（preview）");
    queue.runPending();
    // The preview page is fetched even though 2.5.0 was once recorded there: the built-in page was in use.
    EXPECT_EQ(hotFile("board.html"), "preview __brevalon");
    EXPECT_EQ(engine().localVersion(), "2.5.0");
    EXPECT_EQ(engine().status(), "已更新至 v2.5.0（preview）");
    // The other channel's number survives the switch, since each is stored under its own key.
    EXPECT_EQ(settings.text("hot.localVersion.stable"), "2.0.0");
    EXPECT_TRUE(files.exists(hot("Brevalon_1.1.0.ipa")));
}

TEST_F(HotUpdateTest, ChannelSwitchDuringAnApplyRecordsUnderTheNewChannel) {
    serveManifest(R"({"version":"2.0.0","board":"board.html","config":"config.json"})");
    http.routeBody(channelURL("config.json"), "{}");
    http.routeBody(channelURL("config.json", "preview"), "{}");
    engine().checkForUpdate();
    queue.runPending();
    // The manifest and the configuration have been answered; the page has no route and keeps the
    // check open across the switch below.
    ASSERT_EQ(http.pendingGets.size(), 1u);

    serveManifest(R"({"version":"2.1.0"})", "preview");
    engine().setChannel("preview");
    queue.runPending();
    EXPECT_EQ(http.countRequests(channelURL("version.json", "preview")), 0u) << "waits for the running check";

    http.respond(channelURL("board.html"), ScriptedHttp::ok(page));
    queue.runPending();
    // The configuration came from the page's channel, whatever the switch.
    EXPECT_EQ(http.countRequests(channelURL("config.json")), 1u);
    EXPECT_EQ(http.countRequests(channelURL("config.json", "preview")), 0u);
    // The channel is read when an apply ends and not when it begins. 2.0.0 came from stable but
    // left no stable entry, and the follow-up check then recorded 2.1.0 under preview.
    EXPECT_EQ(settings.text("hot.localVersion.preview"), "2.1.0");
    EXPECT_FALSE(settings.values.count("hot.localVersion.stable"));
    EXPECT_EQ(http.countRequests(channelURL("version.json", "preview")), 1u);
    // Two applies with two notifications each: 2.0.0, which was already under way, then 2.1.0 from
    // the preview check that had waited.
    EXPECT_EQ(postedNames(), (std::vector<std::string>{"hotUpdateApplied", "hotUpdateAutoApplied", "hotUpdateApplied",
                                                       "hotUpdateAutoApplied"}));
    EXPECT_EQ(std::get<std::string>(posted[0].second), "2.0.0");
    EXPECT_EQ(engine().status(), "已更新至 v2.1.0（preview）");
}

TEST_F(HotUpdateTest, OverlappingChecksAreFoldedIntoTheRunningOne) {
    std::vector<bool> results;
    engine().checkForUpdate([&](bool r) { results.push_back(r); });
    engine().checkForUpdate([&](bool r) { results.push_back(r); });
    EXPECT_EQ(engine().status(), "检查更新中…（stable）");
    ASSERT_EQ(http.pendingGets.size(), 1u);
    queue.runPending();
    // Two checks were asked for and one answer is in. It belongs to the second, which was folded,
    // while the first still waits for its manifest.
    EXPECT_EQ(results, (std::vector<bool>{false})) << "the folded check is answered at once";
    http.respond(channelURL("version.json"), ScriptedHttp::ok(R"({"version":"1.3.0","board":"b.html"})"));
    queue.runPending();
    // Folding lasts until the files are in, not just until the manifest is.
    engine().checkForUpdate([&](bool r) { results.push_back(r); });
    queue.runPending();
    ASSERT_EQ(http.pendingGets.size(), 1u) << "one download of the page";
    http.respond(channelURL("b.html"), ScriptedHttp::ok(page));
    queue.runPending();
    // The third check was answered before the first one finished, so its false stands ahead of the
    // true for the apply.
    EXPECT_EQ(results, (std::vector<bool>{false, false, true}));
    EXPECT_EQ(engine().status(), "已更新至 v1.3.0（stable）");
    EXPECT_EQ(postedNames(), (std::vector<std::string>{"hotUpdateApplied", "hotUpdateAutoApplied"}));

    // The check after it runs as usual.
    serveManifest(R"({"version":"1.3.0"})");
    EXPECT_EQ(check(), false);
    EXPECT_EQ(engine().status(), "已是最新（v1.3.0 · stable）");
}

TEST_F(HotUpdateTest, ResultsForAGoneEngineAreDropped) {
    // Shared by both halves: the engine goes away first while its manifest is open, then while its
    // page is open.
    bool called = false;
    engine().checkForUpdate([&](bool) { called = true; });
    m_engine.reset();
    http.respond(channelURL("version.json"), ScriptedHttp::ok(R"({"version":"5.0","notes":"n"})"));
    queue.runPending();
    EXPECT_FALSE(called);
    // The late manifest carried notes, so a history entry would show that the answer was still
    // processed.
    EXPECT_FALSE(settings.values.count("hot.history"));

    // A local pointer with no other owner, so that the reset below really ends the engine.
    auto engine = make();
    serveManifest(R"({"version":"5.0","board":"board.html"})");
    engine->checkForUpdate([&](bool) { called = true; });
    queue.runPending();
    engine.reset();
    http.respond(channelURL("board.html"), ScriptedHttp::ok(page));
    queue.runPending();
    EXPECT_FALSE(called);
    EXPECT_FALSE(files.exists(hot("board.html")));
}

TEST_F(HotUpdateTest, StartRemovesTemporariesOfBoardFilesCutShortByACrash) {
    // This page lacks the word __brevalon and is still used: the demand is made of a downloaded
    // page, not of one already in place.
    files.put(hot("board.html"), "<html>kept</html>");
    // Leftovers are hidden files named after a board file with a random ending. Their content is
    // unfinished, so they are removed and not taken in.
    for (const char* leftover : {".board.html.a1B2c3", ".config.json.a1B2c3"}) files.put(hot(leftover), "half");
    engine();
    EXPECT_FALSE(files.exists(hot(".board.html.a1B2c3")));
    EXPECT_FALSE(files.exists(hot(".config.json.a1B2c3")));
    EXPECT_EQ(hotFile("board.html"), "<html>kept</html>");
}

// MARK: content digests

namespace {

// A manifest's members with the stamp a signed release carries.
std::string stamped(const std::string& members, const std::string& channel = "stable", int sequence = 1,
                    const std::string& expires = "2027-03-17T00:00:00Z") {
    // members comes without braces and must not be empty, since a comma follows it directly. With
    // the defaults, a lone version member is followed by "channel":"stable","sequence":1 and an
    // expiry two months after the fixture clock.
    return "{" + members + R"(,"channel":")" + channel + R"(","sequence":)" + std::to_string(sequence) +
           R"(,"expires":")" + expires + "\"}";
}

// Gives 64 lower-case hexadecimal digits for the 256 bits, the one spelling a manifest may use.
std::string digestOf(std::string_view bytes) {
    Digest256 digest = sha256(bytes);
    return lowerHex(digest);
}

}  // namespace

TEST_F(HotUpdateTest, FilesAreCheckedAgainstTheirDigestsBeforeAnythingIsWritten) {
    const std::string config = R"({"k":1})";
    // Unlike a configuration that cannot be fetched, one whose digest differs refuses the whole
    // release, page included.
    struct Case {
        const char* name;
        std::string boardDigest;
        std::string configDigest;
        bool applied;
        // The default fits the cases where content and digest disagree. It is not read when
        // applied is true.
        const char* status = "检查失败：文件校验失败";
    };
    const std::string goodBoard = digestOf(page), goodConfig = digestOf(config);
    std::string upper = goodBoard;
    // The cast to unsigned char is needed because std::toupper is undefined for negative values.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // A digest is spelt one way, as the publisher's check compares it; another spelling is a bad manifest.
    const char* unreadable = "更新清单格式错误";
    // A digest that is upper-case, one digit short at 63, or empty makes the manifest unreadable,
    // so an empty digest is not taken as an absent one. A well-formed digest that differs is
    // reported as a failed file check.
    for (const auto& c : {
             Case{"both match", goodBoard, goodConfig, true},
             Case{"upper-case digest text", upper, goodConfig, false, unreadable},
             Case{"page differs", digestOf(page + " "), goodConfig, false},
             Case{"configuration differs", goodBoard, digestOf("{}"), false},
             Case{"digest cut short", goodBoard.substr(0, 63), goodConfig, false, unreadable},
             Case{"empty digest", "", goodConfig, false, unreadable},
         }) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(hot(""));
        files.put(hot("board.html"), "current __brevalon");
        files.put(hot("config.json"), "old config");
        settings.values.clear();
        posted.clear();
        http.routeBody(channelURL("b.html"), page);
        http.routeBody(channelURL("c.json"), config);
        serveManifest(R"({"version":"2.0.0","board":"b.html","config":"c.json","boardSHA256":")" + c.boardDigest +
                      R"(","configSHA256":")" + c.configDigest + R"("})");
        auto engine = make();
        std::optional<bool> result;
        engine->checkForUpdate([&](bool applied) { result = applied; });
        queue.runPending();
        EXPECT_EQ(result, c.applied);
        if (c.applied) {
            EXPECT_EQ(hotFile("board.html", engine.get()), page);
            EXPECT_EQ(engine->localVersion(), "2.0.0");
        } else {
            EXPECT_EQ(engine->status(), c.status);
            EXPECT_EQ(hotFile("board.html", engine.get()), "current __brevalon");
            EXPECT_EQ(hotFile("config.json", engine.get()), "old config") << "a tainted release writes nothing";
            EXPECT_EQ(engine->localVersion(), "1.0.1");
            EXPECT_TRUE(posted.empty());
        }
    }
}

TEST_F(HotUpdateTest, InstallerPackageIsCheckedAgainstItsDigest) {
    const std::string url = "https://dl.test/Brevalon-2.0.0.ipa";
    for (bool matches : {false, true}) {
        SCOPED_TRACE(matches);
        // Version 1.0.1 is the built-in one, so no board release is applied and only the package
        // is at stake.
        serveManifest(R"({"version":"1.0.1","ipa":{"version":"2.0.0","url":")" + url + R"(","sha256":")" +
                      digestOf(matches ? "package" : "other") + R"("}})");
        EXPECT_EQ(check(), false);
        // The package travels as a download of its own, after the check itself has already
        // answered false.
        ASSERT_TRUE(http.finishDownload(url, "package"));
        queue.runPending();
        // The stored name is built from the package version, with an underscore, and not from the
        // last part of the URL.
        EXPECT_EQ(files.exists(hot("Brevalon_2.0.0.ipa")), matches);
        EXPECT_EQ(engine().status(), matches ? "原生安装包已下载，可一键安装" : "安装包下载失败：文件校验失败");
        EXPECT_EQ(engine().ipaDownloadedURL().has_value(), matches);
        // Nothing of the refused body stays in the hot directory.
        std::size_t leftovers = 0;
        // Anything except the finished package counts, whatever its name, so a temporary left by
        // the refused first round would be caught.
        for (const auto& entry : std::filesystem::directory_iterator(hot("")))
            if (entry.path().filename() != "Brevalon_2.0.0.ipa") ++leftovers;
        EXPECT_EQ(leftovers, 0u);
    }
}

// MARK: signed manifests

TEST_F(HotUpdateTest, WithAKeyOnlyASignedManifestIsRead) {
    auto keys = ed25519::generate().value();
    auto other = ed25519::generate().value();
    const std::string manifest = stamped(R"("version":"2.0.0","notes":"n")");
    // The signature covers the exact bytes of the manifest; one more space, as in a case below,
    // already invalidates it.
    const std::string signature = ed25519::sign(keys.privatePem, manifest).value();
    struct Case {
        const char* name;
        std::optional<HttpResponse> signature;  // nullopt: not served at all
        bool read;
    };
    // The good signature ends in a line break, which is tolerated. An absent file, a broken
    // transfer, a wrong key, other content, bad Base64 and an empty file all lead to the same
    // refusal.
    for (const auto& c : {
             Case{"good signature", ScriptedHttp::ok(signature + "\n"), true},
             Case{"missing (404)", ScriptedHttp::status(404), false},
             Case{"transfer failed", ScriptedHttp::failure(HttpErrorKind::Timeout), false},
             Case{"signed by another key", ScriptedHttp::ok(ed25519::sign(other.privatePem, manifest).value()), false},
             Case{"signature of other bytes", ScriptedHttp::ok(ed25519::sign(keys.privatePem, manifest + " ").value()),
                  false},
             Case{"not Base64", ScriptedHttp::ok("!!"), false},
             Case{"empty", ScriptedHttp::ok(""), false},
         }) {
        SCOPED_TRACE(c.name);
        serveManifest(manifest);
        http.route(channelURL("version.json.sig"), *c.signature);
        // A refused signature has one text for both kinds of check, while a failed transfer of the
        // manifest is worded differently in each.
        for (bool automatic : {true, false}) {
            SCOPED_TRACE(automatic ? "automatic check" : "manual download");
            // Cleared for each run: the accepted release would otherwise leave its version and
            // sequence behind, and the second run would find it current.
            settings.values.clear();
            std::filesystem::remove_all(hot(""));
            posted.clear();
            auto engine = make({true, {keys.publicBase64}});
            automatic ? engine->checkForUpdate() : engine->downloadLatest();
            queue.runPending();
            if (c.read) {
                EXPECT_EQ(engine->status(), "已更新至 v2.0.0（stable）");
            } else {
                EXPECT_EQ(engine->status(), "检查失败：签名校验失败");
                EXPECT_TRUE(engine->history().empty()) << "nothing of an unsigned manifest is taken";
                EXPECT_EQ(engine->localVersion(), "1.0.1");
                EXPECT_TRUE(posted.empty());
            }
        }
    }
    // The signature by the same rules as the manifest.
    auto signatureRequest = std::find_if(http.requests.begin(), http.requests.end(),
                                         [](const HttpRequest& r) { return r.url == channelURL("version.json.sig"); });
    ASSERT_NE(signatureRequest, http.requests.end());
    EXPECT_TRUE(signatureRequest->bypassCache);
    // The signature has a size limit of its own instead of sharing the manifest's.
    EXPECT_EQ(signatureRequest->maxBodyBytes, HotUpdate::signatureMaxBytes);
}

TEST_F(HotUpdateTest, WithAKeyTheSignatureIsAskedForOnceTheManifestIsIn) {
    auto keys = ed25519::generate().value();
    const std::string manifest = stamped(R"("version":"2.0.0")");
    auto engine = make({true, {keys.publicBase64}});
    engine->checkForUpdate();
    queue.runPending();
    // One after the other, so the signature comes over the manifest's connection.
    ASSERT_EQ(http.pendingGets.size(), 1u);
    // With the manifest unanswered the signature has not been requested; its request appears once
    // the manifest has been delivered.
    EXPECT_EQ(http.pendingGets[0].request.url, channelURL("version.json"));
    ASSERT_TRUE(http.respond(channelURL("version.json"), ScriptedHttp::ok(manifest)));
    queue.runPending();
    ASSERT_EQ(http.pendingGets.size(), 1u);
    EXPECT_EQ(http.pendingGets[0].request.url, channelURL("version.json.sig"));
    ASSERT_TRUE(http.respond(channelURL("version.json.sig"),
                             ScriptedHttp::ok(ed25519::sign(keys.privatePem, manifest).value())));
    queue.runPending();
    EXPECT_EQ(engine->status(), "已更新至 v2.0.0（stable）");

    // A manifest that did not come has nothing to verify: no signature is asked for.
    http.route(channelURL("version.json"), ScriptedHttp::failure(HttpErrorKind::Timeout));
    // The requests of the first half are still in the list, so the count is compared with this
    // value and not with zero.
    std::size_t before = http.countRequests(channelURL("version.json.sig"));
    engine->checkForUpdate();
    queue.runPending();
    EXPECT_EQ(engine->status(), "检查失败：" + std::string(describeHttpError(HttpErrorKind::Timeout)));
    EXPECT_EQ(http.countRequests(channelURL("version.json.sig")), before);
}

TEST_F(HotUpdateTest, WithoutAKeySignaturesAreNotFetched) {
    serveManifest(R"({"version":"2.0.0"})");
    EXPECT_EQ(check(), true);
    EXPECT_EQ(http.countRequests(channelURL("version.json.sig")), 0u);
}

class SignedReleaseTest : public HotUpdateTest {
protected:
    // The page is routed for every test, so a refusal comes from the manifest rules and not from a
    // missing file.
    SignedReleaseTest() { http.routeBody(channelURL("b.html"), page); }
    std::shared_ptr<HotUpdate> signedEngine() { return make({true, {keys.publicBase64}}); }
    // Signs exactly the text it serves. Without a signer the fixture's own key is used, the one
    // that signedEngine() accepts.
    void serveSigned(const std::string& manifest, const std::string& channel = "stable",
                     const ed25519::KeyPair* signer = nullptr) {
        serveManifest(manifest, channel);
        http.routeBody(channelURL("version.json.sig", channel),
                       ed25519::sign((signer ? *signer : keys).privatePem, manifest).value());
    }
    // Does what check() does for an engine the test names, since these tests replace engines to
    // play restarts. Answers must be routed beforehand here too.
    std::optional<bool> checkWith(HotUpdate& engine) {
        std::optional<bool> result;
        engine.checkForUpdate([&](bool applied) { result = applied; });
        queue.runPending();
        return result;
    }
    // Returns members without braces, in the form stamped() takes. All versions name the same page
    // and digest, so releases differ only in version, notes and stamp.
    std::string withBoard(const std::string& version) {
        return R"("version":")" + version + R"(","notes":"v)" + version + R"(","board":"b.html","boardSHA256":")" +
               digestOf(page) + "\"";
    }

    ed25519::KeyPair keys = ed25519::generate().value();
};

TEST_F(SignedReleaseTest, EachRefusalHasItsOwnTextAndTakesNothing) {
    const std::string digest = digestOf(page);
    struct Case {
        const char* name;
        std::string manifest;
        const char* status;
    };
    // A stamp missing any one of its three members is refused like one missing entirely. Expiry is
    // exclusive: a manifest that expires at 08:00:00Z is already expired on a clock showing
    // 08:00:00Z. Page, configuration and installer each need a digest once the manifest is signed,
    // and a duplicate member is refused although the signature matches.
    for (const auto& c : {
             Case{"signed and stamped", stamped(withBoard("2.0.0")), "已更新至 v2.0.0（stable）"},
             Case{"no stamp", "{" + withBoard("2.0.0") + "}", "检查失败：签名清单缺少通道、序号或有效期"},
             Case{"no channel", R"({"version":"2.0.0","sequence":1,"expires":"2027-03-17T00:00:00Z"})",
                  "检查失败：签名清单缺少通道、序号或有效期"},
             Case{"no sequence", R"({"version":"2.0.0","channel":"stable","expires":"2027-03-17T00:00:00Z"})",
                  "检查失败：签名清单缺少通道、序号或有效期"},
             Case{"no expires", R"({"version":"2.0.0","channel":"stable","sequence":1})",
                  "检查失败：签名清单缺少通道、序号或有效期"},
             Case{"made for preview", stamped(withBoard("2.0.0"), "preview"), "检查失败：清单不属于此通道"},
             Case{"expired", stamped(withBoard("2.0.0"), "stable", 1, "2027-01-01T00:00:00Z"), "检查失败：清单已过期"},
             Case{"expires this very second", stamped(withBoard("2.0.0"), "stable", 1, "2027-01-15T08:00:00Z"),
                  "检查失败：清单已过期"},
             Case{"page without its digest", stamped(R"("version":"2.0.0","board":"b.html")"),
                  "检查失败：签名清单缺少文件校验值"},
             Case{"configuration without its digest", stamped(R"("version":"2.0.0","config":"c.json")"),
                  "检查失败：签名清单缺少文件校验值"},
             Case{"installer without its digest",
                  stamped(R"("version":"1.0.1","ipa":{"version":"2.0.0","url":"https://dl.test/p.deb"})"),
                  "检查失败：签名清单缺少文件校验值"},
             Case{"a member named twice", stamped(R"("version":"1.0.0","version":"2.0.0")"), "更新清单格式错误"},
         }) {
        SCOPED_TRACE(c.name);
        // Each case starts as a fresh install: the good case's release stays on disk otherwise.
        std::filesystem::remove_all(files.appDirectory() / "hot");
        settings.values.clear();
        posted.clear();
        http.requests.clear();
        // Every manifest here has a matching signature, so each refusal below rests on the
        // content.
        serveSigned(c.manifest);
        auto engine = signedEngine();
        const std::string before = engine->localVersion();
        const bool good = std::string(c.name) == "signed and stamped";
        EXPECT_EQ(checkWith(*engine), good);
        EXPECT_EQ(engine->status(), c.status);
        if (good) continue;
        EXPECT_EQ(engine->localVersion(), before);
        EXPECT_TRUE(engine->history().empty()) << "not even the notes are taken";
        EXPECT_FALSE(engine->pendingIPA());
        EXPECT_TRUE(posted.empty());
        // A refused manifest must not raise the stored sequence, or it could shut out the genuine
        // releases that follow.
        EXPECT_EQ(settings.text("hot.sequence.stable"), std::nullopt);
        // The refusal comes before any file is requested.
        EXPECT_EQ(http.countRequests(channelURL("b.html")), 0u);
    }
    // The manual check says the same.
    serveSigned(stamped(withBoard("2.0.0"), "preview"));
    auto engine = signedEngine();
    engine->downloadLatest();
    queue.runPending();
    EXPECT_EQ(engine->status(), "检查失败：清单不属于此通道");
}

TEST_F(SignedReleaseTest, TheHighestSequenceIsKeptPerChannelAcrossRestarts) {
    serveSigned(stamped(withBoard("2.0.0"), "stable", 5));
    // The engine lives for this statement only, so what the next one knows comes from settings and
    // files alone.
    EXPECT_EQ(checkWith(*signedEngine()), true);
    EXPECT_EQ(settings.text("hot.sequence.stable"), "5");

    // The next start refuses an older release that an attacker serves again.
    serveSigned(stamped(withBoard("1.9.0"), "stable", 4));
    auto restarted = signedEngine();
    EXPECT_EQ(checkWith(*restarted), false);
    EXPECT_EQ(restarted->status(), "检查失败：清单早于已接受的版本");
    EXPECT_EQ(restarted->history().front().version, "2.0.0") << "its notes are not taken";

    // The same release read again is simply current.
    serveSigned(stamped(withBoard("2.0.0"), "stable", 5));
    // An equal sequence passes the order check, unlike the lower 4 above; the version comparison
    // then finds nothing to do.
    EXPECT_EQ(checkWith(*restarted), false);
    EXPECT_EQ(restarted->status(), "已是最新（v2.0.0 · stable）");

    // Each channel keeps its own order: preview starts from its first release.
    serveSigned(stamped(withBoard("3.0.0"), "preview", 1), "preview");
    http.routeBody(channelURL("b.html", "preview"), page);
    restarted->setChannel("preview");
    queue.runPending();
    // Sequence 1 is accepted although stable stands at 5, because the comparison uses the value
    // stored for preview.
    EXPECT_EQ(restarted->localVersion(), "3.0.0") << restarted->status();
    EXPECT_EQ(settings.text("hot.sequence.preview"), "1");
    EXPECT_EQ(settings.text("hot.sequence.stable"), "5");
}

TEST_F(SignedReleaseTest, ForceActsOnceAndOnlyWithAHigherSequence) {
    serveSigned(stamped(withBoard("2.0.0"), "stable", 3));
    ASSERT_EQ(checkWith(*signedEngine()), true);

    // A forced release putting back an older page is applied once.
    const std::string forced = stamped(withBoard("1.5.0") + R"(,"force":true)", "stable", 4);
    serveSigned(forced);
    auto engine = signedEngine();
    // 1.5.0 is older than 2.0.0 and goes in because it is forced and its sequence 4 is above the
    // stored 3.
    EXPECT_EQ(checkWith(*engine), true);
    EXPECT_EQ(engine->localVersion(), "1.5.0");
    EXPECT_EQ(settings.text("hot.sequence.stable"), "4");
    const auto pageFetches = http.countRequests(channelURL("b.html"));
    posted.clear();

    // Served again it changes nothing: no download, no reload, no sheet.
    EXPECT_EQ(checkWith(*engine), false);
    // The stored sequence is now 4, equal to the manifest's, so force has been used up. An
    // unsigned manifest without a sequence behaves differently, as
    // UnsignedManifestsFollowTheStampTheyCarry shows.
    EXPECT_EQ(engine->status(), "已是最新（v1.5.0 · stable）");
    EXPECT_EQ(http.countRequests(channelURL("b.html")), pageFetches);
    EXPECT_TRUE(posted.empty());

    // After a newer release, the old forced one is a replay.
    serveSigned(stamped(withBoard("2.1.0"), "stable", 5));
    EXPECT_EQ(checkWith(*engine), true);
    // The very same bytes and signature as before. The signature still verifies, but sequence 4 is
    // now below the stored 5.
    serveSigned(forced);
    EXPECT_EQ(checkWith(*engine), false);
    EXPECT_EQ(engine->status(), "检查失败：清单早于已接受的版本");
    EXPECT_EQ(engine->localVersion(), "2.1.0");
}

TEST_F(SignedReleaseTest, AForcedReleaseWhoseApplyFailedIsTriedAgain) {
    serveSigned(stamped(withBoard("2.0.0"), "stable", 3));
    ASSERT_EQ(checkWith(*signedEngine()), true);
    http.route(channelURL("b.html"), ScriptedHttp::failure(HttpErrorKind::Timeout));
    // The version equals the one in use, so force with the higher sequence is the only reason to
    // apply it.
    serveSigned(stamped(withBoard("2.0.0") + R"(,"force":true)", "stable", 4));
    auto engine = signedEngine();
    EXPECT_EQ(checkWith(*engine), false);
    EXPECT_EQ(settings.text("hot.sequence.stable"), "3") << "recorded only once applied";
    http.routeBody(channelURL("b.html"), page);
    // Possible because 3 is still stored: had the failed attempt recorded 4, this forced release
    // would count as done.
    EXPECT_EQ(checkWith(*engine), true);
    EXPECT_EQ(settings.text("hot.sequence.stable"), "4");
}

TEST_F(SignedReleaseTest, AnyListedKeyMaySignAndAnUnusableKeyLocksOut) {
    auto next = ed25519::generate().value();
    auto stranger = ed25519::generate().value();
    // A new engine on each call, listing both keys; the stored sequence carries over between them.
    auto rotating = [&] { return make({true, {keys.publicBase64, next.publicBase64}}); };
    serveSigned(stamped(withBoard("2.0.0"), "stable", 1), "stable", &next);
    EXPECT_EQ(checkWith(*rotating()), true) << "the new key of the two";
    serveSigned(stamped(withBoard("2.1.0"), "stable", 2), "stable", &keys);
    EXPECT_EQ(checkWith(*rotating()), true) << "the old key still";
    serveSigned(stamped(withBoard("2.2.0"), "stable", 3), "stable", &stranger);
    auto engine = rotating();
    EXPECT_EQ(checkWith(*engine), false);
    EXPECT_EQ(engine->status(), "检查失败：签名校验失败");

    // Required but not usable: nothing verifies.
    auto locked = make({true, {}});
    // The served manifest carries a stranger's signature, but the unusable key is reported first,
    // so the status names the configuration and not the signature.
    EXPECT_EQ(checkWith(*locked), false);
    EXPECT_EQ(locked->status(), "检查失败：更新公钥无效");
    EXPECT_EQ(locked->localVersion(), "2.1.0");
}

TEST_F(HotUpdateTest, UnsignedManifestsFollowTheStampTheyCarry) {
    // Without a key the stamp is optional, but what is there still counts.
    serveManifest(R"({"version":"2.0.0"})");
    EXPECT_EQ(check(), true);
    serveManifest(stamped(R"("version":"2.1.0")", "stable", 7));
    EXPECT_EQ(check(), true);
    serveManifest(stamped(R"("version":"2.2.0")", "stable", 6));
    // 2.2.0 is the newer version, yet sequence 6 is below the stored 7, and the sequence decides.
    EXPECT_EQ(check(), false);
    EXPECT_EQ(engine().status(), "检查失败：清单早于已接受的版本");
    serveManifest(stamped(R"("version":"2.2.0")", "preview", 8));
    // Sequence 8 would be high enough; the channel alone refuses this one.
    EXPECT_EQ(check(), false);
    EXPECT_EQ(engine().status(), "检查失败：清单不属于此通道");
    // Unsigned, a forced manifest without a sequence re-applies at every check, as it always did.
    serveManifest(R"({"version":"2.1.0","force":true})");
    // Sequence 7 is still stored, but a manifest without a sequence is not compared with it.
    EXPECT_EQ(check(), true);
    EXPECT_EQ(check(), true);
}

// MARK: rollback

// MARK: judging starts

namespace {

// Both carry __brevalon so that they are accepted, and they differ from each other so that
// hotFile() shows which release is loaded.
const std::string pageV2 = "<html>v2 __brevalon</html>";
const std::string pageV3 = "<html>v3 __brevalon</html>";

}  // namespace

class HotUpdateStartTest : public HotUpdateTest {
protected:
    // Counts requests to load the board page again. They are kept apart from posted, which records
    // applies and rollbacks.
    HotUpdateStartTest() {
        subscriptions.push_back(
            center.addObserver(notifications::boardRestart, [this](const NotificationObject&) { ++restarts; }));
    }
    // Each version has its own folder on the server and a configuration that names it, so a test
    // can tell that the page and the configuration in use belong together. The ASSERT ends this
    // helper only, not the test.
    void apply(const std::string& version, const std::string& body) {
        http.routeBody(channelURL(version + "/b.html"), body);
        http.routeBody(channelURL(version + "/c.json"), "config " + version);
        serveManifest(R"({"version":")" + version + R"(","board":")" + version + R"(/b.html","config":")" + version +
                      R"(/c.json"})");
        ASSERT_EQ(check(), true);
    }
    // The page's document loads as the session reports it.
    void load() {
        // Two phases are timed: from here until the document is loaded the load limit applies, and
        // from then until pageReady() the ready limit does. load() stops short of ready, so the
        // page is still being judged when it returns.
        engine().pageLoadStarted(engine().boardPageURL());
        engine().pageDocumentLoaded();
    }
    void applyAndStart(const std::string& version, const std::string& body) {
        apply(version, body);
        load();
        engine().pageReady();
    }
    // The process ends and a new one starts on the same files.
    void restartProcess() {
        // The old engine goes first, so that two never work on the same files.
        m_engine.reset();
        m_engine = make();
    }
    // make() leaves the limits at their defaults, so these values match the engine's own.
    std::chrono::milliseconds limit() const { return HotUpdate::Options{}.readyTimeLimit; }
    std::chrono::milliseconds hang() const { return HotUpdate::Options{}.hangLimit; }
    int restarts = 0;
};

TEST_F(HotUpdateStartTest, ANewPageThatDoesNotStartGivesWayForThisStartAndIsBlockedAfterTheNext) {
    applyAndStart("2.0.0", pageV2);
    queue.advance(limit() * 3);
    EXPECT_EQ(engine().localVersion(), "2.0.0") << "a page that came up stays";

    // 2.0.0 has reached ready by now, which makes it the release to fall back to.
    apply("3.0.0", pageV3);
    load();
    queue.advance(limit() - std::chrono::seconds(1));
    EXPECT_EQ(hotFile("board.html"), pageV3) << "not before the limit";
    posted.clear();
    // Completes the limit exactly: limit() less one second, plus one second.
    queue.advance(std::chrono::seconds(1));
    EXPECT_EQ(engine().status(), "v3.0.0 本次未能启动，已暂时换回上一版本");
    EXPECT_EQ(hotFile("board.html"), pageV2);
    EXPECT_EQ(hotFile("config.json"), "config 2.0.0");
    EXPECT_EQ(postedNames(), std::vector<std::string>{"hotUpdateRolledBack"});
    EXPECT_TRUE(engine().blockedVersions().empty()) << "one failure does not disown a release";
    // The version and the page loaded differ for the rest of this start, since the fallback is
    // temporary and 3.0.0 keeps its place on disk.
    EXPECT_EQ(engine().localVersion(), "3.0.0") << "what is in place";

    // The next start tries it again; a second failure in a row gives it up for good.
    restartProcess();
    // The fallback ended with the process, so the new start loads 3.0.0 again.
    EXPECT_EQ(hotFile("board.html"), pageV3);
    load();
    queue.advance(limit());
    EXPECT_EQ(engine().status(), "已回退：v3.0.0 未能启动，已恢复上一版本");
    EXPECT_EQ(engine().localVersion(), "2.0.0");
    EXPECT_EQ(settings.text("hot.localVersion.stable"), "2.0.0");
    EXPECT_EQ(hotFile("board.html"), pageV2);
    EXPECT_EQ(engine().blockedVersions(), (std::vector<std::string>{"3.0.0"}));
    restartProcess();
    EXPECT_EQ(hotFile("board.html"), pageV2) << "for good";

    // The next check sees 3.0.0 again and does not fetch it; a newer one is taken as usual.
    const auto fetched = http.countRequests(channelURL("3.0.0/b.html"));
    // force is set to show that it does not override the block.
    serveManifest(R"({"version":"3.0.0","board":"3.0.0/b.html","force":true})");
    EXPECT_EQ(check(), false);
    EXPECT_EQ(http.countRequests(channelURL("3.0.0/b.html")), fetched);
    EXPECT_EQ(engine().status(), "已跳过 v3.0.0：该版本曾未能启动");
    // Serves the same body as the blocked 3.0.0, so the block goes by version number and not by
    // content.
    applyAndStart("3.0.1", pageV3);
    EXPECT_EQ(engine().localVersion(), "3.0.1");
}

TEST_F(HotUpdateStartTest, OnlyTimeInWhichTheLoadedPageAnswersCounts) {
    apply("2.0.0", pageV2);
    engine().pageLoadStarted(engine().boardPageURL());
    engine().pageResponsivenessChanged(false);  // the web process is still starting
    // One second below the hang limit, so this silence is not a hang. Were it charged to the load,
    // the next step would pass the load limit.
    queue.advance(hang() - std::chrono::seconds(1));
    engine().pageResponsivenessChanged(true);
    queue.advance(HotUpdate::Options{}.loadTimeLimit - std::chrono::seconds(1));
    engine().pageDocumentLoaded();
    queue.advance(limit() / 2);
    engine().pageResponsivenessChanged(false);  // paused, or starved of the processor
    // Counted in, this pause could push the wait past the ready limit. Without it the page has had
    // two halves of limit() less one second, which is just under.
    queue.advance(hang() - std::chrono::seconds(1));
    engine().pageResponsivenessChanged(true);
    queue.advance(limit() / 2 - std::chrono::seconds(1));
    EXPECT_EQ(hotFile("board.html"), pageV2);
    // Ends the judging, so the six further limits that pass below change nothing.
    engine().pageReady();
    queue.advance(limit() * 6);
    EXPECT_EQ(hotFile("board.html"), pageV2);
    EXPECT_EQ(restarts, 0);
    EXPECT_EQ(engine().status(), "已更新至 v2.0.0（stable）");
}

TEST_F(HotUpdateStartTest, APageWhoseDocumentNeverLoadsDidNotStart) {
    apply("2.0.0", pageV2);
    engine().pageLoadStarted(engine().boardPageURL());
    // The ready limit does not apply yet because no document was reported; the load limit ends the
    // attempt instead.
    queue.advance(HotUpdate::Options{}.loadTimeLimit);
    EXPECT_EQ(engine().status(), "v2.0.0 本次未能启动，已暂时换回上一版本");
    // No downloaded release came before 2.0.0, so the page to fall back to is the built-in one.
    EXPECT_EQ(engine().boardPageURL(), files.root() / "web" / "board.html");
}

TEST_F(HotUpdateStartTest, HowEachFailureIsTaken) {
    using Failure = std::function<void()>;
    struct Case {
        const char* what;
        bool startedBefore;  // the version posted "ready" on an earlier start
        bool afterReady;
        Failure fail;
        bool restarted;  // loaded again in a fresh process
        bool fellBack;   // the page before it for the rest of this start
    };
    Failure slow = [this] { queue.advance(limit()); };
    // A hang is a stretch without an answer as long as the hang limit, and it is also recognised
    // after ready.
    Failure hangs = [this] {
        engine().pageResponsivenessChanged(false);
        queue.advance(hang());
    };
    Failure crashes = [this] { engine().pageProcessEnded(); };
    // Before ready, a new page falls back at its first failure. A version that was ready on an
    // earlier start is loaded again if it is slow or hangs, but falls back if it crashes. After
    // ready, a crash or a hang only loads the page again, even for a new version.
    const Case cases[] = {
        {"new, slow", false, false, slow, false, true},
        {"new, hangs", false, false, hangs, false, true},
        {"new, crashes", false, false, crashes, false, true},
        {"started before, slow", true, false, slow, true, false},
        {"started before, hangs", true, false, hangs, true, false},
        {"started before, crashes before ready", true, false, crashes, false, true},
        {"crashes after ready", false, true, crashes, true, false},
        {"hangs after ready", false, true, hangs, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Settings, files and engine are all cleared, so no failure counted for 3.0.0 in one case
        // reaches the next.
        settings.values.clear();
        std::filesystem::remove_all(files.appDirectory());
        m_engine.reset();
        applyAndStart("2.0.0", pageV2);
        apply("3.0.0", pageV3);
        if (c.startedBefore) {
            load();
            engine().pageReady();
            // Puts the ready into an earlier start, which is what startedBefore means; without the
            // restart it would be a case of afterReady.
            restartProcess();
        }
        load();
        if (c.afterReady) engine().pageReady();
        // Set to zero after the preparation, so that only the failure itself is counted.
        restarts = 0;
        posted.clear();
        c.fail();
        EXPECT_EQ(restarts, c.restarted ? 1 : 0);
        EXPECT_EQ(hotFile("board.html"), c.fellBack ? pageV2 : pageV3);
        // hotUpdateRolledBack is posted for the temporary fallback but not for a reload.
        EXPECT_EQ(!posted.empty() && postedNames().back() == "hotUpdateRolledBack", c.fellBack);
        EXPECT_TRUE(engine().blockedVersions().empty());
    }
}

TEST_F(HotUpdateStartTest, AStartThatEndedWhileANewPageWasUnderWatchCountsAgainstIt) {
    applyAndStart("2.0.0", pageV2);
    apply("3.0.0", pageV3);
    // pageReady() is left out, so the page is still under watch when the process ends, and the
    // next start finds that on disk.
    load();
    restartProcess();  // killed before "ready": by the page, the user or the power
    EXPECT_EQ(hotFile("board.html"), pageV3) << "one failed start: tried again";
    EXPECT_TRUE(engine().blockedVersions().empty());
    load();
    // The second unfinished start in a row; the new engine blocks 3.0.0 and returns to 2.0.0 while
    // starting.
    restartProcess();
    EXPECT_EQ(engine().localVersion(), "2.0.0");
    EXPECT_EQ(hotFile("board.html"), pageV2);
    EXPECT_EQ(engine().blockedVersions(), (std::vector<std::string>{"3.0.0"}));

    // A start that reached "ready" clears the count.
    apply("4.0.0", pageV3);
    // The four loads of 4.0.0 end as follows: cut off, ready, cut off. A total would reach two
    // failures, but ready in between resets the count, so only one stands at the end and the
    // release stays.
    load();
    restartProcess();
    load();
    engine().pageReady();
    restartProcess();
    load();
    restartProcess();
    EXPECT_EQ(engine().localVersion(), "4.0.0");
    EXPECT_TRUE(engine().blockedVersions() == std::vector<std::string>{"3.0.0"});
}

TEST_F(HotUpdateStartTest, TheBuiltInPageIsLoadedAgainAFewTimesNeverGivenUp) {
    load();  // the built-in page
    queue.advance(limit());
    EXPECT_EQ(restarts, 1) << "slow: loaded again, into a fresh process";
    // The slow start above used the first reload, so the crashes can add restartsPerStart - 1
    // more. The loop runs past that to show that the count stops there.
    for (int i = 0; i < HotUpdate::restartsPerStart + 2; ++i) {
        load();
        engine().pageProcessEnded();
    }
    EXPECT_EQ(restarts, HotUpdate::restartsPerStart) << "a page that keeps failing is not loaded for ever";
    EXPECT_EQ(engine().boardPageURL(), files.root() / "web" / "board.html");
    EXPECT_TRUE(posted.empty());
}

TEST_F(HotUpdateStartTest, RestoreAndChannelSwitchClearTheBlockedVersions) {
    for (int way = 0; way < 2; ++way) {
        SCOPED_TRACE(way);
        settings.values.clear();
        std::filesystem::remove_all(files.appDirectory());
        m_engine.reset();
        apply("2.0.0", pageV2);
        // Two loads cut off by a restart, with no ready between them, are what it takes to block
        // 2.0.0.
        load();
        restartProcess();
        load();
        restartProcess();
        ASSERT_EQ(engine().blockedVersions().size(), 1u);
        if (way == 0) {
            engine().restoreBuiltIn();
        } else {
            // Goes to preview and back, so the test ends on the channel where the version was
            // blocked.
            engine().setChannel("preview");
            queue.runPending();
            engine().setChannel("stable");
            queue.runPending();
        }
        EXPECT_TRUE(engine().blockedVersions().empty());
        // The watch record on disk goes too, so a later start cannot bring the old verdict back.
        EXPECT_FALSE(files.exists(hot("watch.json")));
    }
}

TEST_F(HotUpdateStartTest, TheBlockedListIsShort) {
    // Twenty versions, 2.0.0 to 2.0.19, are each started twice without reaching ready, so every
    // round blocks one more.
    for (int i = 0; i < 20; ++i) {
        apply("2.0." + std::to_string(i), pageV2);
        load();
        restartProcess();
        load();
        restartProcess();
    }
    auto blocked = engine().blockedVersions();
    ASSERT_EQ(blocked.size(), HotUpdate::blockedVersionsKept);
    EXPECT_EQ(blocked.back(), "2.0.19");
    // The oldest entries are dropped first. With n kept, the last is 2.0.19 and the first 2.0.(20
    // - n); if n were 5, the list would run from 2.0.15 to 2.0.19.
    EXPECT_EQ(blocked.front(), "2.0." + std::to_string(20 - HotUpdate::blockedVersionsKept));
}

// MARK: one commit point

TEST_F(HotUpdateTest, AReleaseIsAppliedWholeOrNotAtAll) {
    files.put(hot("board.html"), "current __brevalon");
    files.put(hot("config.json"), "current config");
    settings.setValue("hot.localVersion.stable", SettingValue{std::string("1.5.0")});
    http.routeBody(channelURL("board.html"), page);
    http.routeBody(channelURL("config.json"), "new config");
    serveManifest(R"({"version":"2.0.0","board":"board.html","config":"config.json"})");
    engine();  // takes the flat files in
    // Each write of the apply fails in turn: the page, the configuration, the record.
    for (int failing = 1; failing <= 3; ++failing) {
        SCOPED_TRACE(failing);
        int writes = 0;
        // The hook runs before each write and lets exactly one fail. With failing at 2, the first
        // write passes, the second fails, and failWrites is false again for any later one.
        files.beforeWrite = [&] { files.failWrites = ++writes == failing; };
        EXPECT_EQ(check(), false);
        // The hook refers to writes, a local of this round, so it must be removed before the round
        // ends.
        files.beforeWrite = nullptr;
        files.failWrites = false;
        EXPECT_EQ(engine().status(), "写入失败，保留当前版本");
        EXPECT_EQ(engine().localVersion(), "1.5.0");
        EXPECT_EQ(hotFile("board.html"), "current __brevalon");
        EXPECT_EQ(hotFile("config.json"), "current config");
        // A new engine goes by what is on disk and in settings, so this would reveal a record
        // written for an incomplete release.
        EXPECT_EQ(make()->localVersion(), "1.5.0") << "the same after a restart";
    }
    EXPECT_EQ(check(), true);
    EXPECT_EQ(hotFile("board.html"), page);
    EXPECT_EQ(hotFile("config.json"), "new config");
    EXPECT_EQ(make()->localVersion(), "2.0.0");
    // Nothing is left of the releases that did not go in, nor of the flat files taken in.
    std::size_t folders = 0;
    for (const auto& entry : std::filesystem::directory_iterator(hot(""))) folders += entry.is_directory() ? 1 : 0;
    // The earlier release is kept because a page that does not start gives way to it. A folder
    // left by any of the three failed rounds would raise the count.
    EXPECT_EQ(folders, 2u) << "the release in use and the one before it";
    EXPECT_FALSE(files.exists(hot("board.html")));
}

TEST_F(HotUpdateTest, AManualCheckAskedDuringAnotherRunsWhenItEnds) {
    const std::string manifest = R"({"version":"1.0.1","ipa":{"version":"2.0.0","url":"https://pkg.test/a.ipa"}})";
    // Makes the two kinds of check distinguishable: with this off, an automatic check leaves the
    // package alone and a manual one still fetches it.
    engine().setAutoDownload(false);
    engine().checkForUpdate();
    engine().downloadLatest();  // the user asks while the automatic check runs
    engine().downloadLatest();  // and again: one manual check is enough
    ASSERT_EQ(http.pendingGets.size(), 1u);
    http.respond(channelURL("version.json"), ScriptedHttp::ok(manifest));
    queue.runPending();
    EXPECT_TRUE(http.pendingDownloads.empty()) << "the automatic check keeps autoDownload";
    EXPECT_EQ(engine().status(), "手动检查更新…");
    // Both manual requests arrived while the automatic check ran, and together they led to this
    // single new manifest request.
    ASSERT_EQ(http.pendingGets.size(), 1u);
    http.respond(channelURL("version.json"), ScriptedHttp::ok(manifest));
    queue.runPending();
    EXPECT_EQ(http.pendingDownloads.size(), 1u) << "the manual rules: the package whatever autoDownload says";
    EXPECT_TRUE(http.pendingGets.empty());

    // A later check while the package is on its way joins it.
    serveManifest(manifest);
    engine().downloadLatest();
    queue.runPending();
    // The manual check ran in full and met the same package; a second transfer would have raised
    // this to 2.
    EXPECT_EQ(http.pendingDownloads.size(), 1u);
    EXPECT_EQ(engine().status(), "后台下载原生安装包 v2.0.0…");
}
