#include <gtest/gtest.h>

#include "base/unicode_text.h"

using namespace brevalon;

TEST(UnicodeText, CountsUserPerceivedCharacters) {
    struct Case {
        const char* text;
        std::size_t count;
    };
    for (auto c : {Case{"", 0}, Case{"abcd", 4}, Case{"密码", 2}, Case{"😀😀😀😀", 4},
                   Case{"e\u0301e\u0301e\u0301", 3},                       // combining accents join their base
                   Case{"\U0001F468\u200D\U0001F469\u200D\U0001F467", 1},  // a family joined by ZWJ
                   Case{"\U0001F1E8\U0001F1F3\U0001F1EF\U0001F1F5", 2},    // two flags
                   Case{"\U0001F44D\U0001F3FD", 1},                        // skin tone modifier
                   Case{" a ", 3}, Case{"\r\n", 1}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(graphemeCount(c.text), c.count);
    }
}

TEST(UnicodeText, ComparesUnderCanonicalEquivalence) {
    struct Case {
        const char* a;
        const char* b;
        bool equal;
    };
    for (auto c :
         {Case{"été", "e\u0301te\u0301", true},                                          // precomposed and decomposed
          Case{"\u1E69", "s\u0323\u0307", true},                                         // reordered combining marks
          Case{"s\u0307\u0323", "s\u0323\u0307", true}, Case{"\u212B", "\u00C5", true},  // angstrom sign is a singleton
          Case{"ﬁ", "fi", false},  // compatibility only, not canonical
          Case{"abcd", "abce", false}, Case{"pass", "pass ", false}, Case{"", "", true}}) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        EXPECT_EQ(canonicallyEqual(c.a, c.b), c.equal);
    }
}
