#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/utf8.h"
#include "update/update_server.h"

using namespace brevalon;

TEST(Utf8, AcceptsOnlyWellFormedText) {
    for (std::string ok :
         std::vector<std::string>{"", "abc", "岫文", "\xf0\x9f\x98\x80", std::string("a\0b", 3), "\xed\x9f\xbf"}) {
        SCOPED_TRACE(ok);
        EXPECT_TRUE(isValidUtf8(ok));
    }
    for (std::string bad :
         std::vector<std::string>{"\xff", "\xc0\xaf", "\xe0\x80\xaf", "\xed\xa0\x80", "\xf4\x90\x80\x80", "\xe5\xb2",
                                  "\x80", "ok\xf0\x9f\x98", "\xc3\x28"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(isValidUtf8(bad));
    }
    // Inside long ASCII runs, which are passed several bytes at a time: a sequence is judged
    // the same wherever it starts, across the edges of those steps too.
    for (std::size_t at = 0; at < 17; ++at) {
        SCOPED_TRACE(at);
        auto within = [at](const std::string& sequence) {
            return std::string(at, 'a') + sequence + std::string(20, 'b');
        };
        EXPECT_TRUE(isValidUtf8(within("岫")));
        EXPECT_TRUE(isValidUtf8(within("\xf0\x9f\x98\x80")));
        EXPECT_FALSE(isValidUtf8(within("\xff")));
        EXPECT_FALSE(isValidUtf8(within("\xe5\xb2")));
        EXPECT_FALSE(isValidUtf8(within("\xed\xa0\x80")));
        EXPECT_FALSE(isValidUtf8(std::string(at, 'a') + "\xe5\xb2"));  // cut short at the very end
    }
}

TEST(UpdateServer, FileNamesStayInsideTheirDirectory) {
    for (const char* ok : {"Brevalon_1.2.0.ipa", "Brevalon_1.2.0-beta+5.ipa", "Brevalon_岫.ipa"}) {
        SCOPED_TRACE(ok);
        EXPECT_TRUE(isSafeFileName(ok));
    }
    for (std::string bad :
         std::vector<std::string>{"", ".", "..", "Brevalon_../x.ipa", "Brevalon_a/b.ipa", "Brevalon_a\\b.ipa",
                                  std::string("Brevalon_a\0b.ipa", 17), "Brevalon_a\nb.ipa", "Brevalon_\x7f.ipa",
                                  "Brevalon_" + std::string(250, '1') + ".ipa"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(isSafeFileName(bad));
    }
    EXPECT_EQ(withoutTrailingSlash("https://h/hot//"), "https://h/hot");
}
