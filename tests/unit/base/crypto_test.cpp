#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "base/crypto.h"
#include "base/text.h"
#include "base/uuid.h"

using namespace brevalon;

TEST(Crypto, Sha256KnownDigests) {
    EXPECT_EQ(lowerHex(sha256("")), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(lowerHex(sha256("abc")), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

// RFC 4231, HMAC-SHA-256 test cases 1-4, 6, 7 and the truncated case 5.
TEST(Crypto, HmacSha256MatchesRfc4231) {
    std::string key4;
    for (char c = 1; c <= 25; ++c) key4 += c;
    const std::string block(131, '\xaa');
    struct Case {
        std::string key, data, hex;
    };
    const Case cases[] = {
        {std::string(20, '\x0b'), "Hi There", "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
        {"Jefe", "what do ya want for nothing?", "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
        {std::string(20, '\xaa'), std::string(50, '\xdd'),
         "773ea91e36800e46854db8ebd09181a72959098b3ef8c122d9635514ced565fe"},
        {key4, std::string(50, '\xcd'), "82558a389a443c0ea4cc819899f2083a85f0faa3e578f8077a2e3ff46729665b"},
        {block, "Test Using Larger Than Block-Size Key - Hash Key First",
         "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
        {block,
         "This is a test using a larger than block-size key and a larger than block-size data. The key needs to be "
         "hashed before being used by the HMAC algorithm.",
         "9b09ffa71b942fcb27635fbcd5b0e944bfdc63644f0713938a7f51535c3a35e2"},
    };
    for (const auto& c : cases) EXPECT_EQ(lowerHex(hmacSha256(c.key, c.data)), c.hex) << c.data.substr(0, 20);
    EXPECT_EQ(lowerHex(hmacSha256(std::string(20, '\x0c'), "Test With Truncation")).substr(0, 32),
              "a3b6167473100ee06e0c796c2955552b");
    // An empty key is a key of zero bytes, not a missing one.
    EXPECT_EQ(lowerHex(hmacSha256("", "")), "b613679a0814d9ec772f95d778c35fc5ff1697c493715653c6c712144292c5ad");
}

TEST(Crypto, RandomUuidsAreCanonicalVersion4) {
    const std::regex form("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}");
    std::set<std::string> seen;
    for (int i = 0; i < 100; ++i) {
        auto id = makeUuid();
        EXPECT_TRUE(std::regex_match(id, form)) << id;
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 100u);
}

TEST(Text, TrimsTheRightCharacters) {
    struct Case {
        std::string in, spacesAndTabs, whitespaceAndNewlines;
    };
    const Case cases[] = {
        {" \tabc\t ", "abc", "abc"},
        {"\nabc\r\n", "\nabc\r\n", "abc"},
        {"\xE3\x80\x80"
         "数学"
         "\xC2\xA0",
         "数学", "数学"},                                                 // ideographic space, no-break space
        {"\xE2\x80\xA8x\xE2\x80\xA9", "\xE2\x80\xA8x\xE2\x80\xA9", "x"},  // line/paragraph separators
        {"a b", "a b", "a b"},
        {"   ", "", ""},
        {"\xff ", "\xff", "\xff"},  // a malformed byte stops the trim and is kept
    };
    for (const auto& c : cases) {
        EXPECT_EQ(trimSpacesAndTabs(c.in), c.spacesAndTabs) << c.in;
        EXPECT_EQ(trimWhitespaceAndNewlines(c.in), c.whitespaceAndNewlines) << c.in;
    }
    EXPECT_EQ(scalarCount("a数\xff"), 3u);
}
