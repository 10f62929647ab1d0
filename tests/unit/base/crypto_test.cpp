#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "base/base64.h"
#include "base/crypto.h"
#include "base/ed25519.h"
#include "base/text.h"
#include "base/uuid.h"

using namespace brevalon;

TEST(Crypto, Sha256KnownDigests) {
    EXPECT_EQ(lowerHex(sha256("")), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(lowerHex(sha256("abc")), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

namespace {

std::string fromHex(std::string_view hex) {
    std::string bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    return bytes;
}

}  // namespace

// RFC 8032, section 7.1, test 1 (the empty message) and test 2.
TEST(Ed25519, MatchesRfc8032AndRefusesEveryChange) {
    struct Vector {
        const char* secret;
        const char* publicKey;
        std::string message;
        const char* signature;
    };
    const Vector vectors[] = {
        {"9d61b19deffd5a60ba844af492ec2cc44449c5697b326919703bac031cae7f60",
         "d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a", "",
         "e5564300c360ac729086e2cc806e828a84877f1eb8e5d974d873e065224901555fb8821590a33bacc61e39701cf9b46bd25bf5f0595bb"
         "e24655141438e7a100b"},
        {"4ccd089b28ff96da9db6c346ec114e0f5b8a319f35aba624da8cf6ed4fb8a6fb",
         "3d4017c3e843895a92b70aa74d1b7ebc9c982ccf2ec4968cc0cd55f12af4660c", fromHex("72"),
         "92a009a9f0d4cab8720e820b5f642540a2b27b5416503f8fb3762223ebdb69da085ac1e43e15996e458f3613d0f11d8c387b2eaeb4302"
         "aeeb00d291612bb0c00"},
    };
    for (const auto& v : vectors) {
        SCOPED_TRACE(v.publicKey);
        // The private key as keygen writes it: PKCS #8 DER of the 32-byte seed, in PEM.
        std::string pem = "-----BEGIN PRIVATE KEY-----\n" +
                          base64Encode(fromHex("302e020100300506032b657004220420") + fromHex(v.secret)) +
                          "\n-----END PRIVATE KEY-----\n";
        std::string publicKey = base64Encode(fromHex(v.publicKey));
        std::string signature = base64Encode(fromHex(v.signature));
        EXPECT_EQ(ed25519::publicKeyOf(pem), publicKey);
        EXPECT_EQ(ed25519::sign(pem, v.message), signature);
        EXPECT_TRUE(ed25519::verify(publicKey, v.message, signature));
        EXPECT_TRUE(ed25519::verify(publicKey + "\n", v.message, signature + "\r\n")) << "a trailing line break";

        std::string flipped = fromHex(v.signature);
        flipped[10] = static_cast<char>(flipped[10] ^ 1);
        EXPECT_FALSE(ed25519::verify(publicKey, v.message, base64Encode(flipped)));
        EXPECT_FALSE(ed25519::verify(publicKey, v.message + "x", signature));
        EXPECT_FALSE(ed25519::verify(
            base64Encode(fromHex(vectors[0].publicKey) == fromHex(v.publicKey) ? fromHex(vectors[1].publicKey)
                                                                               : fromHex(vectors[0].publicKey)),
            v.message, signature));
    }
    const std::string good = base64Encode(fromHex(vectors[0].publicKey));
    const std::string goodSignature = base64Encode(fromHex(vectors[0].signature));
    for (const auto& [key, sig] : std::vector<std::pair<std::string, std::string>>{
             {"", goodSignature},
             {good.substr(0, 40), goodSignature},
             {base64Encode(fromHex(vectors[0].publicKey) + "x"), goodSignature},
             {"not base64 at all!!", goodSignature},
             {good, ""},
             {good, goodSignature.substr(0, 84)},
             {good, base64Encode(fromHex(vectors[0].signature) + "x")},
         }) {
        SCOPED_TRACE(key + " / " + sig);
        EXPECT_FALSE(ed25519::verify(key, "", sig));
    }
    EXPECT_TRUE(ed25519::isPublicKey(good));
    EXPECT_FALSE(ed25519::isPublicKey(good.substr(4)));
    EXPECT_FALSE(ed25519::sign("-----BEGIN PRIVATE KEY-----\nAAAA\n-----END PRIVATE KEY-----\n", "x"));
}

TEST(Ed25519, GeneratedPairsSignAndVerify) {
    auto a = ed25519::generate().value();
    auto b = ed25519::generate().value();
    EXPECT_NE(a.publicBase64, b.publicBase64);
    EXPECT_EQ(ed25519::publicKeyOf(a.privatePem), a.publicBase64);
    auto signature = ed25519::sign(a.privatePem, "{\"version\":\"2.0.0\"}").value();
    EXPECT_TRUE(ed25519::verify(a.publicBase64, "{\"version\":\"2.0.0\"}", signature));
    EXPECT_FALSE(ed25519::verify(b.publicBase64, "{\"version\":\"2.0.0\"}", signature));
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
    for (const auto& c : cases) {
        SCOPED_TRACE(c.data.substr(0, 20));
        EXPECT_EQ(lowerHex(hmacSha256(c.key, c.data)), c.hex);
    }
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
        SCOPED_TRACE(c.in);
        EXPECT_EQ(trimSpacesAndTabs(c.in), c.spacesAndTabs);
        EXPECT_EQ(trimWhitespaceAndNewlines(c.in), c.whitespaceAndNewlines);
    }
    EXPECT_EQ(scalarCount("a数\xff"), 3u);
}
