/*
 * Feeds BridgeReceiver::handle with URLs and clipboard texts, then checks the message, the posted
 * notifications and the stored nonces. A URL carries a nonce and a timestamp; the signed envelope
 * with the same two values waits on the fake pasteboard, and a match is imported into the
 * ThemeLibrary. Receiver and library share one settings object, where the used nonces and the
 * active pack id live. The clock is fixed, which makes the age limit exact to the second.
 */
#include <gtest/gtest.h>

#include "base/base64.h"
#include "base/notification_center.h"
#include "fakes/fake_pasteboard.h"
#include "fakes/fixed_clock.h"
#include "fakes/memory_settings.h"
#include "fakes/temp_files.h"
#include "signed_packs.h"
#include "themes/bridge/bridge_receiver.h"
#include "themes/library/theme_library.h"

using namespace brevalon;
using namespace brevalon::testing_packs;

namespace {

constexpr std::int64_t now = 1'800'000'000;

// The pack goes in as a JSON object, with its signature as a member, and ts as a plain integer.
// The respelled cases below search for that integer by its text.
std::string envelope(const ThemePack& pack, const std::string& nonce, std::int64_t ts,
                     const std::string& scheme = "brevalon-themepack-v1") {
    return compactJson(Json{{"scheme", scheme}, {"nonce", nonce}, {"ts", ts}, {"pack", Json::parse(pretty(pack))}});
}

// Nothing is percent-encoded here, so a case can hand over "a%20b" or "%zz" as written and test
// how the receiver decodes it.
std::string bridgeUrl(const std::string& nonce, const std::string& ts) {
    return "brevalon://bridge?nonce=" + nonce + "&ts=" + ts;
}

// Member order matters: library and receiver are built from the members above them. The
// subscriptions come last and are destroyed first, while center and posted still exist.
struct BridgeReceiverTest : testing::Test {
    fakes::TempFiles files;
    fakes::MemorySettings settings;
    fakes::FakePasteboard pasteboard;
    // With the fraction kept, a link stamped now - 120 would be 120.75 seconds old and miss the
    // 120 second limit that case n3 relies on.
    fakes::FixedClock clock{static_cast<double>(now) + 0.75};  // truncated towards zero
    NotificationCenter center;
    ThemeLibrary library{files, settings, testing_packs::secret};
    BridgeReceiver receiver{settings, pasteboard, clock, center};
    std::vector<std::string> posted;
    std::vector<Subscription> subscriptions;

    void SetUp() override {
        for (const char* name : {notifications::applyThemePack, notifications::bridgeMessage})
            subscriptions.push_back(center.addObserver(name, [this, name](const NotificationObject& o) {
                // Name and text share one string, so comparing a single vector checks what was
                // posted and in which order.
                posted.push_back(std::string(name) + ":" + std::get<std::string>(o));
            }));
    }
    void putEnvelope(const std::string& text) { pasteboard.typed[BridgeReceiver::envelopeType] = text; }
    // A store that was never written reads as an empty list, so sizes can be compared before the
    // first import.
    TextList nonces() const { return settings.textList(BridgeReceiver::nonceStoreKey).value_or(TextList{}); }
};

}  // namespace

TEST_F(BridgeReceiverTest, RequestsThatAreNotBridgeRequestsAreIgnoredSilently) {
    // A matching envelope is on the clipboard throughout, so the URL alone decides that nothing
    // happens.
    putEnvelope(envelope(signedPack("p", "P"), "n", now));
    // The near misses include a wrong scheme, a wrong host, a missing "//" and a missing
    // parameter. "%2012" decodes to " 12", which the timestamp parser refuses, and the twenty
    // nines do not fit in 64 bits.
    for (std::string url :
         {"https://bridge?nonce=n&ts=1800000000", "brevalon://other?nonce=n&ts=1800000000",
          "brevalon:bridge?nonce=n&ts=1800000000", "bridge?nonce=n&ts=1800000000", "brevalon://bridge?ts=1800000000",
          "brevalon://bridge?nonce=n", "brevalon://bridge?nonce=n&ts=12a", "brevalon://bridge?nonce=n&ts=%2012",
          "brevalon://bridge?nonce=n&ts=", "brevalon://bridge?nonce=n&ts=99999999999999999999", "not a url at all",
          ""}) {
        SCOPED_TRACE(url);
        receiver.handle(url, library);
        EXPECT_TRUE(posted.empty());
        EXPECT_EQ(library.lastMessage(), "");
    }
}

// The cases run in order against one receiver and one nonce store, so each needs a nonce of its
// own; a used one would be answered as a repeat.
TEST_F(BridgeReceiverTest, EachRequestGetsItsOutcome) {
    auto pack = signedPack("p", "晴空");
    auto tampered = pack;
    // Changed after signing, so the signature no longer matches the contents.
    tampered.light["--blue"] = "#000000";
    struct Case {
        std::string url;
        std::optional<std::string> envelopeText;  // on the clipboard under the envelope type
        std::optional<std::string> plainText;
        std::string message;
        bool imported;
    };
    const std::string ok = "已从绘岚导入「晴空」";
    const std::string nots = std::to_string(now);
    // The envelope's "ts" in another JSON spelling of a number.
    auto respelled = [&](const std::string& nonce, const std::string& ts) {
        auto text = envelope(pack, nonce, now);
        auto at = text.find("\"ts\":" + nots);
        // The 5 skips the characters of "ts": with its quotes and colon, so just the digits are
        // swapped: 1800000000 becomes 1800000000.0. Editing the text keeps the exact spelling,
        // which a JSON writer could change.
        return text.replace(at + 5, nots.size(), ts);
    };
    // An age of 120 seconds passes in both directions and 121 does not. Cases n7 and n8 have no
    // envelope yet expect the expiry message, so age is judged before the clipboard is searched;
    // their extreme values also need an age check that does not overflow. An envelope may be raw
    // JSON or base64, under its own type or as plain text, but its nonce and ts must equal those
    // of the URL. In a nonce "+" stays a plus and the malformed "%zz" is taken literally.
    std::vector<Case> cases = {
        {bridgeUrl("n1", nots), envelope(pack, "n1", now), {}, ok, true},
        {"BREVALON://BRIDGE?ts=" + nots + "&nonce=n2", envelope(pack, "n2", now), {}, ok, true},
        {bridgeUrl("n3", std::to_string(now - 120)), envelope(pack, "n3", now - 120), {}, ok, true},
        {bridgeUrl("n4", "+" + std::to_string(now + 120)), envelope(pack, "n4", now + 120), {}, ok, true},
        {bridgeUrl("n5", std::to_string(now - 121)),
         envelope(pack, "n5", now - 121),
         {},
         "桥接失败：链接已过期",
         false},
        {bridgeUrl("n6", std::to_string(now + 121)),
         envelope(pack, "n6", now + 121),
         {},
         "桥接失败：链接已过期",
         false},
        {bridgeUrl("n7", "-9223372036854775808"), {}, {}, "桥接失败：链接已过期", false},
        {bridgeUrl("n8", "9223372036854775807"), {}, {}, "桥接失败：链接已过期", false},
        {bridgeUrl("n9", nots), base64Encode(envelope(pack, "n9", now)), {}, ok, true},
        {bridgeUrl("n10", nots), {}, envelope(pack, "n10", now), ok, true},
        {bridgeUrl("n11", nots), {}, base64Encode(envelope(pack, "n11", now)), ok, true},
        {bridgeUrl("n12", nots), {}, {}, "桥接失败：找不到对应的签名信封", false},
        {bridgeUrl("n13", nots), envelope(pack, "n13", now + 1), {}, "桥接失败：找不到对应的签名信封", false},
        {bridgeUrl("n14", nots), envelope(pack, "other", now), {}, "桥接失败：找不到对应的签名信封", false},
        {bridgeUrl("n15", nots),
         envelope(pack, "n15", now, "brevalon-themepack-v2"),
         {},
         "桥接失败：找不到对应的签名信封",
         false},
        {bridgeUrl("n16", nots), std::string("{\"scheme\":1}"), {}, "桥接失败：找不到对应的签名信封", false},
        {bridgeUrl("n17", nots), base64Encode("garbage"), {}, "桥接失败：找不到对应的签名信封", false},
        {bridgeUrl("n18", nots),
         base64Encode(envelope(pack, "n18", now)) + "\n",
         {},
         "桥接失败：找不到对应的签名信封",
         false},
        {bridgeUrl("n19", nots), std::string("\xff\xfe\x00", 3), {}, "桥接失败：找不到对应的签名信封", false},
        {bridgeUrl("n20", nots), envelope(tampered, "n20", now), {}, "桥接失败：主题签名校验失败，已拒绝", false},
        {bridgeUrl("a%20b", nots), envelope(pack, "a b", now), {}, ok, true},
        {bridgeUrl("a+b", nots), envelope(pack, "a+b", now), {}, ok, true},
        {bridgeUrl("%zz", nots), envelope(pack, "%zz", now), {}, ok, true},
        {bridgeUrl("", nots), envelope(pack, "", now), {}, ok, true},
        {bridgeUrl("f1", nots), respelled("f1", nots + ".0"), {}, ok, true},
        {bridgeUrl("f2", nots), respelled("f2", nots + "e0"), {}, ok, true},
        {bridgeUrl("f3", nots), respelled("f3", nots + ".5"), {}, "桥接失败：找不到对应的签名信封", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        // Both clipboard slots are reset, so an envelope from an earlier case cannot answer this
        // one.
        pasteboard.typed.clear();
        if (c.envelopeText) putEnvelope(*c.envelopeText);
        pasteboard.plainText = c.plainText;
        posted.clear();
        auto before = nonces();
        receiver.handle(c.url, library);
        EXPECT_EQ(library.lastMessage(), c.message);
        std::vector<std::string> expected;
        // On success the pack is posted first, in its pretty form, and the message follows; a
        // refusal posts the message alone.
        if (c.imported) expected.push_back(std::string("applyThemePack:") + pretty(pack));
        expected.push_back("bridgeMessage:" + c.message);
        EXPECT_EQ(posted, expected);
        // A refusal must not use up the nonce. The 13 imports in the table stay below the 100
        // nonces kept, so trimming cannot disturb this count.
        EXPECT_EQ(nonces().size(), before.size() + (c.imported ? 1 : 0));
    }
    EXPECT_FALSE(library.activePackID());  // importing never activates
    // The imported packs share the id "p", so each import after the first replaces the stored one.
    EXPECT_EQ(library.packs().size(), 1u);
}

TEST_F(BridgeReceiverTest, TheSameUrlImportsOnceAndAFailedOneCanBeRetried) {
    auto pack = signedPack("p", "P");
    auto url = bridgeUrl("once", std::to_string(now));
    receiver.handle(url, library);  // nothing on the clipboard yet
    EXPECT_EQ(library.lastMessage(), "桥接失败：找不到对应的签名信封");
    EXPECT_TRUE(nonces().empty());
    putEnvelope(envelope(pack, "once", now));
    receiver.handle(url, library);
    EXPECT_EQ(library.lastMessage(), "已从绘岚导入「P」");
    // The envelope is still on the clipboard and the link still fresh, so the stored nonce is what
    // refuses this call.
    receiver.handle(url, library);
    EXPECT_EQ(library.lastMessage(), "桥接失败：重复的请求");
    EXPECT_EQ(nonces(), TextList{"once"});
}

TEST_F(BridgeReceiverTest, ReplacingAStoredPackReportsTheNewName) {
    // Fails for want of an envelope, which leaves nonce "a" free for the next call.
    receiver.handle(bridgeUrl("a", std::to_string(now)), library);
    putEnvelope(envelope(signedPack("p", "旧"), "a", now));
    receiver.handle(bridgeUrl("a", std::to_string(now)), library);
    putEnvelope(envelope(signedPack("p", "新"), "b", now));
    receiver.handle(bridgeUrl("b", std::to_string(now)), library);
    EXPECT_EQ(library.lastMessage(), "已从绘岚导入「新」");
    ASSERT_EQ(library.packs().size(), 1u);
    EXPECT_EQ(library.packs()[0].name, "新");
}

// Collapsing the duplicate leaves 200 names and "latest" makes 201. The newest 100 are old101 to
// old199 plus "latest". Had the repeated old5 counted as recent, the list would start at old102.
TEST_F(BridgeReceiverTest, UsedNoncesAreTrimmedToTheNewestHundredIncludingTheLatest) {
    TextList stored;
    for (int i = 0; i < 200; ++i) stored.push_back("old" + std::to_string(i));
    stored.push_back("old5");  // a duplicate collapses
    settings.values[BridgeReceiver::nonceStoreKey] = stored;
    putEnvelope(envelope(signedPack("p", "P"), "latest", now));
    receiver.handle(bridgeUrl("latest", std::to_string(now)), library);
    auto kept = nonces();
    ASSERT_EQ(kept.size(), 100u);
    EXPECT_EQ(kept.front(), "old101");
    EXPECT_EQ(kept.back(), "latest");
    // Had trimming dropped the newest nonce, this same link would import a second time.
    receiver.handle(bridgeUrl("latest", std::to_string(now)), library);
    EXPECT_EQ(library.lastMessage(), "桥接失败：重复的请求");
}

TEST(BridgeTimestamp, ParsesSignedDecimalsOnly) {
    struct Case {
        const char* text;
        std::optional<std::int64_t> value;
    };
    // Both ends of the 64-bit range parse, and one step past either gives no value instead of
    // wrapping round. The whole text must be one optional sign followed by digits, so spaces, a
    // lone sign and "1.0" fail.
    for (auto c :
         {Case{"12", 12}, Case{"+12", 12}, Case{"-12", -12}, Case{"0", 0}, Case{"-9223372036854775808", INT64_MIN},
          Case{"9223372036854775807", INT64_MAX}, Case{"9223372036854775808", std::nullopt},
          Case{"-9223372036854775809", std::nullopt}, Case{"12a", std::nullopt}, Case{" 12", std::nullopt},
          Case{"", std::nullopt}, Case{"+", std::nullopt}, Case{"--1", std::nullopt}, Case{"1.0", std::nullopt}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(BridgeReceiver::parseTimestamp(c.text), c.value);
    }
}
