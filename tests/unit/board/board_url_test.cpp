/*
 * Pins down how BoardUrl turns a URL into one file name, sorts schemes into the board's own and
 * the browser's, and picks a content type from a name. The tests call its static functions
 * directly and share no state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include "board/board_url.h"

using namespace brevalon;

// Escaped forms must fare like plain ones: "%2e%2e%2fsecret.txt" is refused just as
// "../secret.txt" is, while "%E5%B2%AB.png" comes back decoded. Query and fragment are no part of
// the name, so "config.json?v=2#top" gives "config.json". Broken escapes such as "%zz" or a
// cut-off "%2" refuse the whole URL.
TEST(BoardUrl, FileNameAcceptsOnlyOnePlainName) {
    struct Case {
        const char* url;
        std::optional<std::string> name;
    };
    for (const auto& c : {
             Case{"brevalon-board://board/board.html", "board.html"},
             Case{"BREVALON-BOARD://board/config.json?v=2#top", "config.json"},
             Case{"brevalon-board://board/%E5%B2%AB.png", "岫.png"},
             Case{"brevalon-board://board/", std::nullopt},
             Case{"brevalon-board://board/..", std::nullopt},
             Case{"brevalon-board://board/.", std::nullopt},
             Case{"brevalon-board://board/../secret.txt", std::nullopt},
             Case{"brevalon-board://board/%2E%2E", std::nullopt},
             Case{"brevalon-board://board/%2e%2e%2fsecret.txt", std::nullopt},
             Case{"brevalon-board://board/sub/file.js", std::nullopt},
             Case{"brevalon-board://board/sub%2Ffile.js", std::nullopt},
             Case{"brevalon-board://board/a%5Cb", std::nullopt},
             Case{"brevalon-board://board/a%00.html", std::nullopt},
             Case{"brevalon-board://board/bad%zz", std::nullopt},
             Case{"brevalon-board://board/bad%2", std::nullopt},
             Case{"brevalon-board://other/board.html", std::nullopt},
             Case{"file:///etc/passwd", std::nullopt},
         }) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(BoardUrl::fileName(c.url), c.name);
    }
}

TEST(BoardUrl, SchemesAndTypes) {
    EXPECT_TRUE(BoardUrl::isBoardUrl("brevalon-board://board/board.html"));
    EXPECT_FALSE(BoardUrl::isBoardUrl("about:blank"));
    EXPECT_FALSE(BoardUrl::isBoardUrl("brevalon://bridge?nonce=1"));
    // Only http and https go to the browser, whatever their letter case; the app's own bridge
    // scheme does not.
    EXPECT_TRUE(BoardUrl::belongsInBrowser("https://example.com/"));
    EXPECT_TRUE(BoardUrl::belongsInBrowser("HTTP://example.com/"));
    for (const char* url : {"file:///etc/passwd", "data:text/html,x", "javascript:alert(1)", "brevalon://bridge"}) {
        SCOPED_TRACE(url);
        EXPECT_FALSE(BoardUrl::belongsInBrowser(url));
    }
    // The extension is matched without regard to case, and a name without one falls back to plain
    // bytes.
    EXPECT_EQ(BoardUrl::mimeType("board.HTML"), "text/html; charset=utf-8");
    EXPECT_EQ(BoardUrl::mimeType("config.json"), "application/json; charset=utf-8");
    EXPECT_EQ(BoardUrl::mimeType("icon.svg"), "image/svg+xml");
    EXPECT_EQ(BoardUrl::mimeType("logo.png"), "image/png");
    EXPECT_EQ(BoardUrl::mimeType("blob"), "application/octet-stream");
}
