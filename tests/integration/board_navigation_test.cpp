#include <gtest/gtest.h>

#include "web_harness.h"

using namespace brevalon;
using brevalon::testing::WebHarness;
using namespace std::chrono_literals;

namespace {

const char* page = R"(<!doctype html><meta charset="utf-8"><body>__brevalon<script>
window.got = [];
window.__brevalonStoreResult = function (key, value) { window.got.push(key); };
function post(m) { window.webkit.messageHandlers.brevalon.postMessage(m); }
function follow(href) { const a = document.createElement('a'); a.href = href; document.body.appendChild(a); a.click(); }
</script></body>)";

}  // namespace

TEST(BoardNavigation, LeavingTheBoardIsRefusedAndWebLinksGoToTheBrowser) {
    WebHarness h;
    auto file = h.writeBoardFile("board.html", page);
    h.writeBoardFile("second.html", "<!doctype html><body>second</body>");
    ASSERT_TRUE(h.load(file));
    std::string board = h.uri();
    ASSERT_EQ(board, "brevalon-board://board/board.html");

    for (const char* target : {"https://example.invalid/help", "http://127.0.0.1:65000/x", "file:///etc/passwd",
                               "data:text/html,<p>elsewhere</p>", "brevalon://bridge?nonce=1&ts=2"}) {
        SCOPED_TRACE(target);
        // A followed link asks for its navigation at once (a location change would be deferred).
        h.evaluate(std::string("follow('") + target + "'); return true;");
        // A later script in the same page proves the page is still the board page.
        EXPECT_EQ(h.evaluate("return typeof window.got;"), Json("object"));
        EXPECT_EQ(h.uri(), board);
    }
    EXPECT_EQ(h.opener.opened, (std::vector<std::string>{"https://example.invalid/help", "http://127.0.0.1:65000/x"}));

    // Moving within the board stays inside.
    h.evaluate("follow('second.html'); return true;");
    ASSERT_TRUE(h.waitForLoad());
    EXPECT_EQ(h.uri(), "brevalon-board://board/second.html");
    EXPECT_EQ(h.opener.opened.size(), 2u);
}

TEST(BoardNavigation, MessagesFromAPageOutsideTheBoardAreNotAnswered) {
    WebHarness h;
    auto file = h.writeBoardFile("board.html", page);
    ASSERT_TRUE(h.load(file));
    const char* askTwice =
        "post({type: 'storeSet', key: 'k', value: {a: 1}}); post({type: 'storeGet', key: 'k'});"
        "return true;";
    h.evaluate(askTwice);
    EXPECT_EQ(h.evaluate("return window.got;"), Json::parse(R"(["k"])"));
    ASSERT_EQ(h.messages.size(), 2u);

    // The same page, shown from outside the board's URL space. The navigation policy would
    // refuse that load, so it is taken out of the way: the bridge must hold on its own.
    guint policySignal = g_signal_lookup("decide-policy", WEBKIT_TYPE_WEB_VIEW);
    while (gulong handler =
               g_signal_handler_find(h.view->webView(), G_SIGNAL_MATCH_ID, policySignal, 0, nullptr, nullptr, nullptr))
        g_signal_handler_disconnect(h.view->webView(), handler);
    webkit_web_view_load_html(h.view->webView(), page, "http://127.0.0.1:65000/");
    ASSERT_TRUE(h.waitForLoad());
    ASSERT_EQ(h.uri(), "http://127.0.0.1:65000/");
    h.evaluate(askTwice);
    EXPECT_EQ(h.evaluate("return window.got;"), Json::array());
    EXPECT_EQ(h.messages.size(), 2u);
}
