/*
 * Puts packs on the display's real clipboard and checks that a bridge URL makes the receiver read
 * them back into the theme library. The reads are asynchronous: a test offers content, starts
 * handle() or read(), then spins the main loop until a message or callback arrives. The clipboard
 * is shared by every pasteboard object here, and each offer replaces the last, so content must be
 * offered before the read that expects it.
 */
#include <gtest/gtest.h>

#include <gtk/gtk.h>

#include "base/base64.h"
#include "base/notification_center.h"
#include "fakes/fixed_clock.h"
#include "fakes/memory_settings.h"
#include "fakes/temp_files.h"
#include "gtk/backends/gdk_pasteboard.h"
#include "themes/bridge/bridge_receiver.h"
#include "themes/library/theme_library.h"
#include "unit/themes/signed_packs.h"
#include "web_harness.h"

using namespace brevalon;
using namespace brevalon::testing_packs;
using namespace std::chrono_literals;

namespace {

// The fixed clock, the envelope's ts and the URL's ts all take this value, so they agree however
// long the run lasts.
constexpr std::int64_t now = 1'800'000'000;

// Offers text on the real clipboard under the envelope's MIME name, as the issuing app does.
void offerEnvelope(const std::string& text) {
    std::string mime = gtk::GdkPasteboard::mimeTypeFor(BridgeReceiver::envelopeType);
    GBytes* bytes = g_bytes_new(text.data(), text.size());
    GdkContentProvider* provider = gdk_content_provider_new_for_bytes(mime.c_str(), bytes);
    // The clipboard takes its own reference to the provider, and the provider holds one to the
    // bytes, so the two unrefs below drop only the local ones.
    gdk_clipboard_set_content(gdk_display_get_clipboard(gdk_display_get_default()), provider);
    g_object_unref(provider);
    g_bytes_unref(bytes);
}

std::string envelopeFor(const ThemePack& pack, const std::string& nonce) {
    // The pack is parsed back from its text so that it nests as a JSON object, not as a quoted
    // string.
    return compactJson(
        Json{{"scheme", "brevalon-themepack-v1"}, {"nonce", nonce}, {"ts", now}, {"pack", Json::parse(pretty(pack))}});
}

// A receiver on the real GDK clipboard, with the library and settings it writes to.
struct ThemeBridgeClipboard : ::testing::Test {
    fakes::TempFiles files;
    fakes::MemorySettings settings;
    fakes::FixedClock clock{static_cast<double>(now)};
    NotificationCenter center;
    gtk::GdkPasteboard pasteboard;
    ThemeLibrary library{files, settings, testing_packs::secret};
    BridgeReceiver receiver{settings, pasteboard, clock, center};
    std::vector<std::string> messages;
    // Declared after messages, which its callback fills: members are destroyed in reverse, so the
    // subscription goes first.
    Subscription observation = center.addObserver(notifications::bridgeMessage, [this](const NotificationObject& o) {
        messages.push_back(std::get<std::string>(o));
    });
};

}  // namespace

TEST_F(ThemeBridgeClipboard, ImportsAnEnvelopeFromTheRealClipboardPlainAndBase64) {
    struct Case {
        std::string nonce, clipboard, message;
    };
    auto pack = signedPack("sky", "晴空");
    auto tampered = pack;
    // The copy keeps the signature made for the old name, so changing a signed field is enough to
    // have it rejected.
    tampered.name = "改";
    for (const auto& c : {Case{"plain", envelopeFor(pack, "plain"), "已从绘岚导入「晴空」"},
                          Case{"b64", base64Encode(envelopeFor(pack, "b64")), "已从绘岚导入「晴空」"},
                          Case{"forged", envelopeFor(tampered, "forged"), "桥接失败：主题签名校验失败，已拒绝"}}) {
        SCOPED_TRACE(c.nonce);
        offerEnvelope(c.clipboard);
        // Counted before handle(), so a message posted during the call itself would also end the
        // wait.
        std::size_t before = messages.size();
        receiver.handle("brevalon://bridge?nonce=" + c.nonce + "&ts=" + std::to_string(now), library);
        ASSERT_TRUE(brevalon::testing::WebHarness::spinUntil([&] { return messages.size() > before; }, 10s));
        EXPECT_EQ(messages.back(), c.message);
    }
    // Two imports of the same pack leave one entry, and the forged one neither renames it nor gets
    // its nonce stored.
    ASSERT_EQ(library.packs().size(), 1u);
    EXPECT_EQ(library.packs()[0].name, "晴空");
    EXPECT_EQ(settings.textList(BridgeReceiver::nonceStoreKey), (TextList{"plain", "b64"}));
}

TEST_F(ThemeBridgeClipboard, PlainTextIsTheFallbackWhenNoEnvelopeTypeIsOffered) {
    pasteboard.writeText(envelopeFor(signedPack("p", "纯文本"), "n"));
    receiver.handle("brevalon://bridge?nonce=n&ts=" + std::to_string(now), library);
    ASSERT_TRUE(brevalon::testing::WebHarness::spinUntil([&] { return !messages.empty(); }, 10s));
    EXPECT_EQ(library.lastMessage(), "已从绘岚导入「纯文本」");
}

// Past the cap the read stops and the value counts as absent: under the envelope type (the
// plain text is tried next) and as plain text alike. At the cap it is read whole.
TEST_F(ThemeBridgeClipboard, ReadsStopAtTheCapUnderEitherType) {
    const std::size_t cap = 200 * 1024;
    gtk::GdkPasteboard capped(cap);
    struct Case {
        const char* name;
        bool envelopeType;
        std::size_t size;
        bool read;
    };
    for (auto c :
         {Case{"envelope at the cap", true, cap, true}, Case{"envelope past the cap", true, cap + 1, false},
          Case{"plain text at the cap", false, cap, true}, Case{"plain text past it", false, 4 * cap, false}}) {
        SCOPED_TRACE(c.name);
        // The filler is no valid envelope; only the pasteboard is under test, so nothing parses
        // it.
        std::string text(c.size, 'x');
        if (c.envelopeType)
            offerEnvelope(text);
        else
            capped.writeText(text);
        // A separate flag is needed because an empty result is a valid answer: at cap + 1, 204801
        // bytes, the callback delivers nullopt, and waiting on got would time out.
        bool done = false;
        std::optional<std::string> got;
        capped.read(BridgeReceiver::envelopeType, [&](std::optional<std::string> value) {
            got = std::move(value);
            done = true;
        });
        ASSERT_TRUE(brevalon::testing::WebHarness::spinUntil([&] { return done; }, 10s));
        EXPECT_EQ(got.has_value(), c.read);
        if (got) {
            EXPECT_EQ(got->size(), c.size);
        }
    }
}

TEST_F(ThemeBridgeClipboard, AReadInFlightWhenThePasteboardGoesNeverCompletes) {
    for (bool envelopeType : {true, false}) {
        SCOPED_TRACE(envelopeType ? "envelope" : "plain text");
        if (envelopeType)
            offerEnvelope("{\"scheme\":\"x\"}");
        else
            pasteboard.writeText("plain");
        // Lives outside the inner block, so a callback that did arrive late would still write to a
        // live variable.
        bool lateCompletion = false;
        {
            // Destroyed before the main loop runs again, which leaves its read unfinished.
            gtk::GdkPasteboard going;
            going.read(BridgeReceiver::envelopeType, [&](std::optional<std::string>) { lateCompletion = true; });
        }
        // A read started after it, of the same clipboard, ends after it would have.
        std::optional<std::string> later;
        pasteboard.read(BridgeReceiver::envelopeType, [&](std::optional<std::string> value) { later = value; });
        ASSERT_TRUE(brevalon::testing::WebHarness::spinUntil([&] { return later.has_value(); }, 10s));
        EXPECT_FALSE(lateCompletion);
    }
}
