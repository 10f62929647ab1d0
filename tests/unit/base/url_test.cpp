#include <gtest/gtest.h>

#include "base/url.h"

using namespace brevalon;

TEST(Url, SplitsSchemeHostAndRawQuery) {
    struct Case {
        const char* url;
        std::optional<std::string> scheme, host, query;
    };
    using O = std::optional<std::string>;
    for (const auto& c :
         {Case{"brevalon://bridge?nonce=a%20b&ts=1#frag", "brevalon", "bridge", "nonce=a%20b&ts=1"},
          Case{"BREVALON://BRIDGE/path?x=1", "BREVALON", "BRIDGE", "x=1"},
          Case{"brevalon://bridge", "brevalon", "bridge", O{}}, Case{"brevalon:bridge?x", "brevalon", O{}, "x"},
          Case{"brevalon:///p?x", "brevalon", O{}, "x"}, Case{"//bridge?x=1", O{}, "bridge", "x=1"}}) {
        SCOPED_TRACE(c.url);
        auto parts = parseUrl(c.url);
        ASSERT_TRUE(parts);
        EXPECT_EQ(parts->scheme, c.scheme);
        EXPECT_EQ(parts->host, c.host);
        EXPECT_EQ(parts->query, c.query);
    }
    for (const char* notUrl : {"brevalon://bri dge?x", "://", "a b:c"}) {
        SCOPED_TRACE(notUrl);
        EXPECT_FALSE(parseUrl(notUrl));
    }
}

TEST(Url, QueryItemsFollowTheirFiveRules) {
    using Map = std::map<std::string, std::string>;
    struct Case {
        const char* query;
        Map items;
    };
    for (const auto& c : {Case{"nonce=a%20b&ts=1", {{"nonce", "a b"}, {"ts", "1"}}},
                          Case{"nonce=a+b", {{"nonce", "a+b"}}}, Case{"nonce=%zz%4", {{"nonce", "%zz%4"}}},
                          Case{"&&k=&=v&bare&k2=a=b&", {{"k", ""}, {"", "v"}, {"k2", "a=b"}}},
                          Case{"x=1&x=2", {{"x", "2"}}}, Case{"", {}}, Case{"%6E%6fnce=1", {{"nonce", "1"}}}}) {
        SCOPED_TRACE(c.query);
        EXPECT_EQ(parseQueryItems(c.query), c.items);
    }
}

TEST(Url, FormableOnlyWhenNothingNeedsEscaping) {
    for (const char* ok : {"https://h/hot/stable/version.json", "http://127.0.0.1:8443/a/b%20c.html?x=1#f", "HTTPS://h",
                           "https://user@h/p"}) {
        SCOPED_TRACE(ok);
        EXPECT_TRUE(isFormableHttpURL(ok));
    }
    for (const char* bad :
         {"", "h/p", "ftp://h/x", "https://", "https:///p", "https://h/a b", "https://h/%zz", "https://h/%4",
          "https://h/岫", "https://h/\x01", "https://:80/x", "file:///etc/passwd", "https://h/a\"b", "https://h/<x>"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(isFormableHttpURL(bad));
    }
}

TEST(Url, HttpsOnlyIsTheSchemeNotAPrefix) {
    for (const char* ok : {"https://h/a.ipa", "HTTPS://h", "HttpS://127.0.0.1:8443/x"}) {
        SCOPED_TRACE(ok);
        EXPECT_TRUE(isFormableHttpsURL(ok));
    }
    for (const char* bad :
         {"http://h/a.ipa", "HTTP://h", "https:/h", "httpsx://h/a", "https://h/a b", "https:", "ftp://https://h", ""}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(isFormableHttpsURL(bad));
    }
}
