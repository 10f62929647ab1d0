/*
 * Loads pages into a real web view to check that values the page posts reach the native store and
 * come back after a reload, and that the board scheme hands out nothing but plain files lying
 * directly in the board directory. Most tests write a page through the harness, load it, and then
 * run script inside it, whose return value is the evidence. The last test builds an engine by
 * hand, because it has to destroy the engine while a view of it still lives.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "board/board_url.h"
#include "board/web_view_coordinator.h"
#include "fakes/temp_files.h"
#include "gtk/backends/board_engine.h"
#include "stores/native_store.h"
#include "web_harness.h"

using namespace brevalon;
using brevalon::testing::WebHarness;
using namespace std::chrono_literals;

namespace {

// A page that honours the page contract and keeps whatever storeGet answers in window.got.
const char* contractPage = R"(<!doctype html><html><head><meta charset="utf-8"></head><body>__brevalon
<script>
window.got = [];
window.__brevalonStoreResult = function (key, value) { window.got.push({key: key, value: value}); };
function post(m) { window.webkit.messageHandlers.brevalon.postMessage(m); }
window.addEventListener('load', function () { post({type: 'ready'}); });
</script></body></html>)";

// A file that cannot be opened reads as an empty string, so the caller waits for the file to exist
// first.
std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

TEST(BoardWebView, StoreSetIsSavedAfterTheDebounceAndComesBackAfterReload) {
    WebHarness h;
    auto page = h.writeBoardFile("board.html", contractPage);
    ASSERT_TRUE(h.load(page));
    ASSERT_TRUE(h.waitForMessage("ready"));

    h.evaluate(
        "post({type: 'storeSet', key: 'homework', value: {text: '数学 第3页', done: [1, 2]}});"
        "post({type: 'storeSet', key: 'plain', value: 'only text'}); return true;");
    // The count is a running total, not the number since the last wait: both posts make 2 here,
    // and the reload further down waits for the second ready.
    ASSERT_TRUE(h.waitForMessage("storeSet", 2));
    // Still unsaved at this point, so the file that appears next comes from the debounce and not
    // from an earlier write.
    EXPECT_TRUE(h.store->dirty());
    auto file = h.store->file();
    ASSERT_TRUE(WebHarness::spinUntil([&] { return std::filesystem::exists(file); }, 5s))
        << "no save after the debounce";
    auto saved = parseJson(readFile(file));
    ASSERT_TRUE(saved.ok());
    EXPECT_EQ((*saved)["homework"], Json::parse(R"({"text": "数学 第3页", "done": [1, 2]})"));
    EXPECT_EQ((*saved)["plain"], "only text");

    ASSERT_TRUE(h.load(page));
    ASSERT_TRUE(h.waitForMessage("ready", 2));
    h.evaluate("post({type: 'storeGet', key: 'homework'}); post({type: 'storeGet', key: 'plain'}); return true;");
    // Replies are evaluated in order before this read reaches the page.
    auto got = h.evaluate("return window.got;");
    ASSERT_TRUE(got);
    // Two keys are asked for and one reply is expected. The object comes back; the bare string,
    // though it is in the saved file, gets no reply.
    EXPECT_EQ(*got, Json::parse(R"([{"key": "homework", "value": {"text": "数学 第3页", "done": [1, 2]}}])"));
}

TEST(BoardWebView, StoreSurvivesANewStoreOnTheSameProfile) {
    WebHarness h;
    auto page = h.writeBoardFile("board.html", contractPage);
    ASSERT_TRUE(h.load(page));
    h.evaluate("post({type: 'storeSet', key: 'list', value: ['语文', '英语']}); return true;");
    ASSERT_TRUE(h.waitForMessage("storeSet"));
    // Saves at once, so the second store below finds the list on disk without waiting for the
    // debounce.
    h.store->save();

    auto reopened = NativeStore::create(h.files, h.queue, h.worker, *h.websiteData);
    EXPECT_EQ(reopened->jsonText("list"), R"(["语文","英语"])");
}

TEST(BoardScheme, ServesOnlyPlainFilesOfTheBoardDirectory) {
    WebHarness h;
    auto page = h.writeBoardFile("board.html", contractPage);
    h.writeBoardFile("config.json", R"({"subjects": ["数学"]})");
    std::filesystem::create_directories(h.boardDirectory() / "sub");
    h.writeBoardFile("sub/inner.js", "1");
    // The file's content is the very word the loop searches for, so a leak shows up even under a
    // status other than 200.
    std::ofstream(h.profile() / "secret.txt") << "secret";
    // The link's own name is plain and lies in the board directory; only its target is outside.
    std::filesystem::create_symlink(h.profile() / "secret.txt", h.boardDirectory() / "link.txt");
    ASSERT_TRUE(h.load(page));

    auto config = h.evaluate(
        "const r = await fetch('config.json');"
        "return {status: r.status, type: r.headers.get('content-type'), body: await r.json()};");
    ASSERT_TRUE(config);
    EXPECT_EQ((*config)["status"], 200);
    EXPECT_EQ((*config)["type"], "application/json; charset=utf-8");
    EXPECT_EQ((*config)["body"], Json::parse(R"({"subjects": ["数学"]})"));

    // The list climbs out with plain and percent-encoded dots and slashes, in both letter cases.
    // It also names a file that does exist, but one level down, a directory, and a full address of
    // the scheme.
    for (const char* path :
         {"../secret.txt", "%2e%2e/secret.txt", "%2E%2E%2Fsecret.txt", "..%2Fsecret.txt", "sub/inner.js",
          "sub%2Finner.js", "link.txt", "missing.html", "sub", "brevalon-board://board/%2e%2e%2f%2e%2e%2fsecret.txt"}) {
        SCOPED_TRACE(path);
        // The path is pasted between single quotes, so an entry must not hold one. A fetch that
        // throws is turned into status 0 with an empty body, so a refusal may come either way.
        auto result = h.evaluate(std::string("try { const r = await fetch('") + path +
                                 "'); return {status: r.status, body: await r.text()}; }"
                                 "catch (e) { return {status: 0, body: ''}; }");
        ASSERT_TRUE(result);
        EXPECT_NE((*result)["status"], 200);
        EXPECT_EQ((*result)["body"].get<std::string>().find("secret"), std::string::npos);
    }
}

TEST(BoardScheme, PolicyAllowsOnlyBoardFramesAndServesUtf8) {
    WebHarness h;
    // No charset in the page: the served type must give it.
    auto page = h.writeBoardFile("board.html", "<!doctype html><title>岫文</title><body>作业板</body>");
    h.writeBoardFile("inner.html", "<!doctype html><body>inner</body>");
    ASSERT_TRUE(h.load(page));

    EXPECT_EQ(h.evaluate("return document.title + document.body.textContent;"), Json("岫文作业板"));
    auto csp = h.evaluate("const r = await fetch('inner.html'); return r.headers.get('content-security-policy');");
    ASSERT_TRUE(csp && csp->is_string());
    EXPECT_NE(csp->get<std::string>().find("frame-src 'self' brevalon-board:"), std::string::npos);

    // The listener is added before the frames, or an early violation would be missed. The allowed
    // frame loads first so its text can be read at the end; the two forbidden ones then give one
    // violation each, and the timeouts keep the script from hanging.
    auto frames = h.evaluate(R"(
        const violations = [];
        const twoViolations = new Promise(resolve => {
            document.addEventListener('securitypolicyviolation', e => {
                violations.push(e.violatedDirective);
                if (violations.length == 2) resolve();
            });
            setTimeout(resolve, 5000);  // deadline
        });
        function frame(src) {
            const f = document.createElement('iframe');
            f.src = src;
            document.body.appendChild(f);
            return f;
        }
        const inner = frame('inner.html');
        await new Promise(resolve => { inner.onload = resolve; setTimeout(resolve, 5000); });
        frame('http://127.0.0.1:65000/');
        frame('data:text/html,<p>x</p>');
        await twoViolations;
        let innerText = '';
        try { innerText = inner.contentDocument.body.textContent; } catch (e) {}
        return {innerText: innerText, violations: violations};
    )");
    ASSERT_TRUE(frames);
    EXPECT_EQ((*frames)["innerText"], "inner");
    EXPECT_EQ((*frames)["violations"], Json::parse(R"(["frame-src", "frame-src"])"));
    // A blocked frame's address must not be passed on to the opener either.
    EXPECT_TRUE(h.opener.opened.empty());
}

// The engine cannot take a scheme's registration back, and a context outlives the engine that
// registered on it for as long as one of its views is still being torn down: a request then is
// turned away, not answered from a scheme that is gone.
TEST(BoardScheme, RequestsAfterTheEngineIsGoneAreTurnedAway) {
    fakes::TempFiles files;
    const auto profile = files.root();
    std::filesystem::create_directories(profile / "board");
    std::ofstream(profile / "board" / "board.html") << "<!doctype html><title>kept</title>";
    auto engine = std::make_unique<gtk::BoardEngine>(profile / "data", profile / "cache", true);
    // The new view has a floating reference and no parent to take it, so the test sinks it and
    // owns it until the unref at the end.
    auto* view = WEBKIT_WEB_VIEW(g_object_ref_sink(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", engine->context(),
                                                                "network-session", engine->session(), nullptr)));
    engine->scheme().setDirectory(view, profile / "board");
    bool finished = false;
    // WebKit reports the finished state after a failed load too, which is what lets the second
    // wait end when the request is refused.
    g_signal_connect(view, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent e, gpointer done) {
                         if (e == WEBKIT_LOAD_FINISHED) *static_cast<bool*>(done) = true;
                     }),
                     &finished);
    webkit_web_view_load_uri(view, BoardUrl::forFile("board.html").c_str());
    ASSERT_TRUE(WebHarness::spinUntil([&] { return finished; }));
    EXPECT_EQ(WebHarness::evaluateIn(view, "return document.title;"), Json("kept"));

    // The view keeps its own reference to the context, so the context stays usable after this
    // while the engine is destroyed.
    engine.reset();
    finished = false;
    webkit_web_view_load_uri(view, BoardUrl::forFile("board.html?again").c_str());
    ASSERT_TRUE(WebHarness::spinUntil([&] { return finished; }));
    EXPECT_NE(WebHarness::evaluateIn(view, "return document.title;"), Json("kept"));
    g_object_unref(view);
}
