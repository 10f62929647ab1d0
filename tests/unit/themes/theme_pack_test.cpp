/*
 * Checks the pack codec and the signature functions without files or UI. A pack is turned into a
 * canonical string, which is what gets signed; its JSON form is separate and comes in a compact
 * and a pretty spelling. Decoding tests shape and types only, and verification is a later step on
 * the decoded pack. The helpers make one signed example, which the tests then alter in a single
 * respect at a time or respell as JSON text.
 */
#include <gtest/gtest.h>

#include <optional>

#include "base/json.h"
#include "platform/provisioning.h"
#include "themes/pack/theme_bridge_crypto.h"
#include "themes/pack/theme_pack_codec.h"

using namespace brevalon;

namespace {

const std::string kSecret = "0123456789abcdefghijklmnopqr";  // 28 ASCII characters, as issued

// The light entries are listed against their sorted order, and the description, extra CSS and dark
// map stay empty, so the canonical string test covers sorting and empty fields.
ThemePack examplePack() {
    ThemePack p;
    p.id = "p1";
    p.name = "晴空";
    p.author = "a";
    p.version = 3;
    p.createdAt = "2024-05-01";
    p.light = {{"--blue", "#1E5CC4"}, {"--bg", "#FFFFFF"}};
    return p;
}

// The pack is taken by value, so signing does not touch the caller's object.
ThemePack signedPack(ThemePack p = examplePack()) {
    p.signature = ThemeBridgeCrypto::sign(ThemePackCodec::canonicalString(p), kSecret);
    return p;
}

Json packJson(const ThemePack& p) {
    return Json::parse(*ThemePackCodec::encode(p, true));
}

// The pack's JSON text with one member's value replaced by raw text, which need not be valid.
std::string withRaw(Json pack, const char* key, const std::string& rawValue) {
    // The marker passes through the JSON writer as an ordinary string, then its four characters,
    // quotes included, are replaced. "version":"@@" thus becomes "version":3.5, or something no
    // writer would produce. The marker must not occur elsewhere in the pack.
    pack[key] = "@@";
    std::string text = pack.dump();
    text.replace(text.find("\"@@\""), 4, rawValue);
    return text;
}

}  // namespace

TEST(ThemePackCodec, CanonicalStringOfTheExample) {
    // The order of the lines is fixed and an empty field keeps its line. Entries are joined as
    // key:value with commas, there is no final line feed, and the signature itself is not part of
    // the text.
    EXPECT_EQ(ThemePackCodec::canonicalString(examplePack()),
              "id=p1\nname=晴空\nauthor=a\ndescription=\nversion=3\ncreatedAt=2024-05-01\nextraCSS=\n"
              "light=--bg:#FFFFFF,--blue:#1E5CC4\ndark=");
}

TEST(ThemePackCodec, CanonicalStringEdges) {
    auto lastLines = [](const ThemePack& p) {
        auto s = ThemePackCodec::canonicalString(p);
        // Searching from the end skips a similar line inside the extra CSS, which comes earlier;
        // the 1 drops the line feed in front.
        auto light = s.rfind("\nlight=");
        return s.substr(light + 1);
    };
    auto versionLine = [](std::int64_t v) {
        ThemePack p;
        p.version = v;
        auto s = ThemePackCodec::canonicalString(p);
        auto start = s.find("version=");
        return s.substr(start, s.find('\n', start) - start);
    };
    ThemePack empty = examplePack();
    empty.light.clear();
    EXPECT_EQ(lastLines(empty), "light=\ndark=");
    EXPECT_EQ(versionLine(-3), "version=-3");
    EXPECT_EQ(versionLine(0), "version=0");
    EXPECT_EQ(versionLine(INT64_MIN), "version=-9223372036854775808");

    // Values are written verbatim, so these two different maps render alike and sign alike.
    ThemePack one = examplePack(), two = examplePack();
    // The first map gives "a:" followed by "b,c:d", the second "a:b", a comma and "c:d"; both read
    // a:b,c:d.
    one.light = {{"a", "b,c:d"}};
    two.light = {{"a", "b"}, {"c", "d"}};
    EXPECT_NE(one, two);
    EXPECT_EQ(ThemePackCodec::canonicalString(one), ThemePackCodec::canonicalString(two));
    EXPECT_TRUE(lastLines(one).starts_with("light=a:b,c:d\n"));

    // Keys sort by their composed form but are written as given: "e" + U+0301 composes to
    // U+00E9, which sorts after "f", though its raw bytes sort before.
    ThemePack composed = examplePack();
    composed.light = {{"e\xCC\x81", "1"}, {"f", "2"}};
    EXPECT_TRUE(lastLines(composed).starts_with("light=f:2,e\xCC\x81:1\n"));

    // Line feeds and "=" in values are not escaped either.
    ThemePack raw = examplePack();
    raw.extraCSS = "a{b:c}\nd=e";
    EXPECT_NE(ThemePackCodec::canonicalString(raw).find("extraCSS=a{b:c}\nd=e\n"), std::string::npos);
}

TEST(ThemePackCodec, RoundTripsInBothForms) {
    ThemePack p = signedPack();
    // The edits come after signing, so the signature is stale. That does not matter here, because
    // the codec carries it along as plain text.
    p.packDescription = "line\nbreak \"quoted\" back\\slash 'single' </style> http://x/y";
    p.extraCSS = ".a{background:url(/img/x.png)}";
    p.dark = {{"--bg", "#000"}, {"--z", ""}};
    // The lowest 64-bit value would be damaged by a path through a floating-point number or a
    // negation.
    p.version = INT64_MIN;
    for (bool pretty : {false, true}) {
        SCOPED_TRACE(pretty ? "pretty" : "compact");
        auto bytes = ThemePackCodec::encode(p, pretty);
        ASSERT_TRUE(bytes.ok());
        auto back = ThemePackCodec::decode(*bytes);
        ASSERT_TRUE(back.ok()) << back.error().message;
        EXPECT_EQ(*back, p) << *bytes;
        // Encoding the decoded pack again must not add or lose escapes.
        auto again = ThemePackCodec::decode(*ThemePackCodec::encode(*back, pretty));
        EXPECT_EQ(*again, p);
    }
}

TEST(ThemePackCodec, CompactEscapesSlashesPrettySortsAndLeavesThem) {
    ThemePack p = examplePack();
    p.extraCSS = "a/b";
    // Given in reverse order, so the pretty form has to sort inside the map as well as at the top
    // level.
    p.light = {{"--z", "1"}, {"--a", "x/y"}};
    std::string compact = *ThemePackCodec::encode(p, false);
    EXPECT_NE(compact.find(R"("a\/b")"), std::string::npos);
    EXPECT_NE(compact.find(R"("x\/y")"), std::string::npos);
    EXPECT_EQ(compact.find('\n'), std::string::npos);
    EXPECT_EQ(compact.find(": "), std::string::npos);

    std::string pretty = *ThemePackCodec::encode(p, true);
    EXPECT_NE(pretty.find("\"a/b\""), std::string::npos);
    EXPECT_EQ(pretty.find("\\/"), std::string::npos);
    // Each key must start after the one before it. "--a" and "--z" sit between "light" and "name"
    // because they are nested in the light map.
    std::size_t last = 0;
    for (const char* key : {"\"author\"", "\"createdAt\"", "\"dark\"", "\"description\"", "\"extraCSS\"", "\"id\"",
                            "\"light\"", "\"--a\"", "\"--z\"", "\"name\"", "\"sig\"", "\"version\""}) {
        SCOPED_TRACE(key);
        auto at = pretty.find(key);
        ASSERT_NE(at, std::string::npos);
        EXPECT_GT(at, last);
        last = at;
    }
}

TEST(ThemePackCodec, DecodeRejectsEveryMalformedPackWithoutThrowing) {
    const Json good = packJson(signedPack());
    // The unaltered pack must decode, or the refusals below would prove nothing.
    ASSERT_TRUE(ThemePackCodec::decode(good.dump()).ok());

    std::vector<std::pair<std::string, std::string>> cases;  // label, bytes
    // Three variants are made of every member, so none is optional, not even the empty dark map.
    // Strings become the number 1; the version and the two maps become the text "1".
    for (const auto& [key, value] : good.items()) {
        Json missing = good, null = good, wrongType = good;
        missing.erase(key);
        null[key] = nullptr;
        wrongType[key] = value.is_string() ? Json(1) : Json("1");
        cases.emplace_back("missing " + key, missing.dump());
        cases.emplace_back("null " + key, null.dump());
        cases.emplace_back("wrong type " + key, wrongType.dump());
    }
    auto with = [&](const char* key, const std::string& rawValue) { return withRaw(good, key, rawValue); };
    // These cases aim at single values: numbers outside the 64-bit range or with a fraction, and
    // maps whose values are not strings.
    cases.emplace_back("fractional version", with("version", "3.5"));
    cases.emplace_back("version past int64", with("version", "9223372036854775808"));
    cases.emplace_back("version below int64", with("version", "-9223372036854775809"));
    cases.emplace_back("huge version", with("version", "1e400"));
    cases.emplace_back("version as text", with("version", "\"3\""));
    cases.emplace_back("light as array", with("light", "[\"--a\"]"));
    cases.emplace_back("light value a number", with("light", R"({"--a":1})"));
    cases.emplace_back("dark value null", with("dark", R"({"--a":null})"));
    cases.emplace_back("dark value object", with("dark", R"({"--a":{}})"));
    cases.emplace_back("invalid UTF-8", with("name", "\"\xff\xfe\""));
    // A hundred thousand open brackets must end in an ordinary error and not exhaust the stack.
    cases.emplace_back("deep nesting", with("extraCSS", std::string(100000, '[') + std::string(100000, ']')));
    cases.emplace_back("truncated", good.dump().substr(0, 40));
    cases.emplace_back("top-level array", "[" + good.dump() + "]");
    cases.emplace_back("empty", "");
    cases.emplace_back("null", "null");
    // The C++ fields signature and packDescription are called sig and description in the JSON.
    // Unknown members are ignored, so these two packs are refused for the names they lack.
    Json renamed = good;
    renamed["signature"] = renamed["sig"];
    renamed["packDescription"] = renamed["description"];
    renamed.erase("sig");
    cases.emplace_back("field name signature", renamed.dump());
    renamed = good;
    renamed["packDescription"] = renamed["description"];
    renamed.erase("description");
    cases.emplace_back("field name packDescription", renamed.dump());

    for (const auto& [label, bytes] : cases) {
        SCOPED_TRACE(label);
        // Nothing here catches exceptions, so a throwing decoder fails the test as surely as an
        // accepting one.
        EXPECT_FALSE(ThemePackCodec::decode(bytes).ok());
    }
}

TEST(ThemePackCodec, DecodeAcceptsTheEdgesOfTheRules) {
    Json j = packJson(signedPack());
    j["unknown"] = {1, 2, 3};
    // An empty map is fine as long as the member is present. The pack no longer matches its
    // signature, yet it decodes, because decoding does not verify.
    j["light"] = Json::object();
    for (const char* version : {"9223372036854775807", "-9223372036854775808", "0"}) {
        SCOPED_TRACE(version);
        auto pack = ThemePackCodec::decode(withRaw(j, "version", version));
        ASSERT_TRUE(pack.ok());
        EXPECT_EQ(std::to_string(pack->version), version);
        EXPECT_TRUE(pack->light.empty());
    }
}

// "A JSON number holding an integer": any spelling of a whole number that fits 64 bits.
TEST(ThemePackCodec, VersionIsAnIntegralNumberInAnySpelling) {
    Json j = packJson(signedPack());
    struct Case {
        const char* spelling;
        std::optional<std::int64_t> version;
    };
    // What counts is the value: 30e-1 and 0.3E1 are both 3, and -0.0 becomes 0. A remaining
    // fraction as in 3.5 is refused, and so is 1e19, which is above the 64-bit maximum of about
    // 9.22e18.
    for (auto c :
         {Case{"3.0", 3}, Case{"3e0", 3}, Case{"30e-1", 3}, Case{"0.3E1", 3}, Case{"-3.000", -3}, Case{"-0.0", 0},
          Case{"1e18", 1000000000000000000}, Case{"-9.223372036854775808e18", std::nullopt}, Case{"3.5", std::nullopt},
          Case{"9.223372036854775808e18", std::nullopt}, Case{"1e19", std::nullopt}, Case{"-1e300", std::nullopt}}) {
        SCOPED_TRACE(c.spelling);
        auto pack = ThemePackCodec::decode(withRaw(j, "version", c.spelling));
        ASSERT_EQ(pack.ok(), c.version.has_value());
        if (pack.ok()) {
            EXPECT_EQ(pack->version, *c.version);
        }
    }
}

TEST(ThemeBridgeCrypto, VerifiesOnlyTheExactSignature) {
    const ThemePack good = signedPack();
    ASSERT_EQ(good.signature.size(), 64u);
    EXPECT_TRUE(ThemeBridgeCrypto::verify(good, kSecret));

    struct Case {
        const char* label;
        std::function<void(ThemePack&)> change;
        bool verifies;
    };
    // Each signed field is changed alone, so a field left out of the canonical string would show
    // up as a case that still verifies. Spaces around the signature are not trimmed, while the
    // case of its letters is ignored.
    const Case cases[] = {
        {"upper-case signature",
         [](ThemePack& p) {
             for (auto& c : p.signature) c = char(std::toupper(c));
         },
         true},
        {"trailing space", [](ThemePack& p) { p.signature += ' '; }, false},
        {"leading space", [](ThemePack& p) { p.signature = " " + p.signature; }, false},
        {"truncated", [](ThemePack& p) { p.signature.pop_back(); }, false},
        {"empty signature", [](ThemePack& p) { p.signature.clear(); }, false},
        {"id", [](ThemePack& p) { p.id += "x"; }, false},
        {"name", [](ThemePack& p) { p.name += "x"; }, false},
        {"author", [](ThemePack& p) { p.author += "x"; }, false},
        {"description", [](ThemePack& p) { p.packDescription += "x"; }, false},
        {"version", [](ThemePack& p) { p.version = -3; }, false},
        {"createdAt", [](ThemePack& p) { p.createdAt += "x"; }, false},
        {"extraCSS", [](ThemePack& p) { p.extraCSS += "x"; }, false},
        {"light value", [](ThemePack& p) { p.light["--bg"] = "#FFFFFE"; }, false},
        {"light entry added", [](ThemePack& p) { p.light["--c"] = "1"; }, false},
        {"dark entry added", [](ThemePack& p) { p.dark["--c"] = "1"; }, false},
        {"light entry removed", [](ThemePack& p) { p.light.erase("--bg"); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // A fresh copy for each case keeps the changes from adding up.
        ThemePack p = good;
        c.change(p);
        EXPECT_EQ(ThemeBridgeCrypto::verify(p, kSecret), c.verifies);
    }

    // Key order in the JSON is not signed.
    std::string reordered = R"({"sig":")" + good.signature +
                            R"(","light":{"--bg":"#FFFFFF","--blue":"#1E5CC4"},"dark":{},"version":3,)"
                            R"("name":"晴空","id":"p1","extraCSS":"","description":"","createdAt":"2024-05-01",)"
                            R"("author":"a"})";
    auto decoded = ThemePackCodec::decode(reordered);
    ASSERT_TRUE(decoded.ok());
    // The canonical string is rebuilt from the decoded fields, so the layout of the incoming JSON
    // has no influence on the result.
    EXPECT_TRUE(ThemeBridgeCrypto::verify(*decoded, kSecret));
}

TEST(ThemeBridgeCrypto, NothingVerifiesWithoutASecret) {
    const ThemePack good = signedPack();
    EXPECT_FALSE(ThemeBridgeCrypto::verify(good, std::nullopt));
    // An empty secret counts as no secret; otherwise a provisioning value left blank would act as
    // a key.
    EXPECT_FALSE(ThemeBridgeCrypto::verify(good, std::string()));
    ThemePack unsignedPack = examplePack();  // empty signature must not match an empty "sign" result
    EXPECT_FALSE(ThemeBridgeCrypto::verify(unsignedPack, std::string()));

    // The notice depends on the secret alone here: a default object has one, and setting the
    // secret makes it go away.
    EXPECT_TRUE(Provisioning{}.missingSigningSecretNotice().has_value());
    Provisioning provisioned;
    provisioned.packSigningSecret = kSecret;
    EXPECT_FALSE(provisioned.missingSigningSecretNotice().has_value());
}

TEST(ThemeBridgeCrypto, ConstantTimeEqualsComparesBytes) {
    struct Case {
        std::string a, b;
        bool equal;
    };
    // Equality is by bytes, without Unicode normalization: the composed letter has two bytes and
    // the decomposed one three. The last pair differs after a zero byte, so a comparison that
    // stopped there would call them equal; the explicit length 3 keeps that byte in the string.
    for (const auto& c : {Case{"", "", true}, Case{"abc", "abc", true}, Case{"abc", "abd", false},
                          Case{"abc", "ab", false}, Case{"Abc", "abc", false}, Case{"é", "e\xCC\x81", false},
                          Case{std::string("a\0b", 3), std::string("a\0c", 3), false}}) {
        SCOPED_TRACE(c.a + " / " + c.b);
        EXPECT_EQ(ThemeBridgeCrypto::constantTimeEquals(c.a, c.b), c.equal);
    }
}
