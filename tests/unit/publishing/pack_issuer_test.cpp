/*
 * These tests take a theme pack from unsigned JSON through signing, packing into an envelope and
 * import by the receiving side, and check where the signing secret comes from. The first test runs
 * the whole path: the issuer signs, the envelope goes on a fake pasteboard, the bridge URL carries
 * the nonce and time, and the receiver puts the pack in the library. The others cover nonces,
 * unreadable packs and the choice of secret. Files, settings, clock and pasteboard are fakes, so
 * the tests control time and stored data.
 */
#include <gtest/gtest.h>

#include "base/base64.h"
#include "base/notification_center.h"
#include "base/url.h"
#include "fakes/fake_pasteboard.h"
#include "fakes/fixed_clock.h"
#include "fakes/memory_settings.h"
#include "fakes/temp_files.h"
#include "publishing/pack_issuer.h"
#include "themes/bridge/bridge_envelope.h"
#include "themes/bridge/bridge_receiver.h"
#include "themes/library/theme_library.h"
#include "unit/themes/signed_packs.h"

using namespace brevalon;
using namespace brevalon::testing_packs;

namespace {

// Has a numeric version, unlike the last refused pack below, which differs by quoting it. The name
// and author return in the import message that the receiver test expects.
const std::string unsignedPack = R"({"id":"sky","name":"晴空","author":"绘岚","description":"",
    "version":3,"createdAt":"2026-03-01","light":{"--blue":"#1E5CC4","--bg":"#FFFFFF"},"dark":{},
    "extraCSS":"a { background: url(/x.png) }"})";

}  // namespace

TEST(PackIssuer, SignedPacksVerifyAndEnvelopesPassTheReceiver) {
    auto pack = PackIssuer::readUnsigned(unsignedPack);
    ASSERT_TRUE(pack) << pack.error().message;
    ThemePack signedOne = PackIssuer::signPack(*pack, secret);
    // What `sign` writes reads back under the app's own pack rules and verifies.
    auto reread = ThemePackCodec::decode(ThemePackCodec::encode(signedOne, true).value());
    ASSERT_TRUE(reread);
    EXPECT_TRUE(ThemeBridgeCrypto::verify(*reread, std::string(secret)));
    // The same pack signed with another secret must fail, otherwise a verify that accepts any
    // signature would pass the check above.
    EXPECT_FALSE(
        ThemeBridgeCrypto::verify(PackIssuer::signPack(*pack, "another-secret-of-28-chars!!"), std::string(secret)));

    fakes::TempFiles files;
    fakes::MemorySettings settings;
    fakes::FakePasteboard pasteboard;
    // Half a second later than the timestamp put in both the envelope and the URL.
    fakes::FixedClock clock{1'800'000'000.5};
    NotificationCenter center;
    ThemeLibrary library{files, settings, testing_packs::secret};
    BridgeReceiver receiver{settings, pasteboard, clock, center};
    int round = 0;
    for (bool base64 : {false, true}) {
        SCOPED_TRACE(base64 ? "base64" : "plain");
        // The first round sees 0 and takes the awkward nonce, whose space, ampersand, equals,
        // percent and plus signs all have a meaning in a query. The second round sees 1 and takes
        // a generated one.
        std::string nonce = round++ ? PackIssuer::freshNonce() : "a b&c=d%+";
        auto envelope = PackIssuer::envelope(signedOne, nonce, 1'800'000'000);
        ASSERT_TRUE(envelope);
        auto decoded = BridgeEnvelope::decode(*envelope);
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded->scheme, "brevalon-themepack-v1");
        EXPECT_EQ(decoded->nonce, nonce);
        EXPECT_EQ(decoded->pack, signedOne);

        // This must be in place before handle runs: the URL is built from the nonce and time
        // alone, so the pack can reach the receiver through the pasteboard only.
        pasteboard.typed[BridgeReceiver::envelopeType] = base64 ? base64Encode(*envelope) : *envelope;
        receiver.handle(PackIssuer::bridgeURL(nonce, 1'800'000'000), library);
        EXPECT_EQ(library.lastMessage(), "已从绘岚导入「晴空」") << nonce;
    }
    // Both rounds import into the same library, so one entry here means that the second import of
    // the same pack added no duplicate.
    ASSERT_EQ(library.packs().size(), 1u);
    EXPECT_EQ(library.packs()[0], signedOne);
}

TEST(PackIssuer, NoncesAreFreshAndSurviveTheURL) {
    std::string a = PackIssuer::freshNonce(), b = PackIssuer::freshNonce();
    EXPECT_EQ(a.size(), 32u);
    EXPECT_NE(a, b);
    // Unescaped, the ampersand would start a new item and the hash would end the query, so the
    // nonce would come back cut short.
    for (std::string nonce : {std::string("plain"), std::string("a b&c=d%+#?/"), std::string("晴")}) {
        SCOPED_TRACE(nonce);
        auto parts = parseUrl(PackIssuer::bridgeURL(nonce, -5));
        ASSERT_TRUE(parts && parts->query);
        auto items = parseQueryItems(*parts->query);
        EXPECT_EQ(items["nonce"], nonce);
        EXPECT_EQ(items["ts"], "-5");
    }
}

TEST(PackIssuer, UnreadablePacksAreRefusedInPlainWords) {
    // In turn: not JSON, JSON but not an object, an object with members absent, and a complete
    // object whose version is a string.
    for (const char* text : {"not json", "[]", R"({"id":"x"})", R"({"id":"x","name":"n","author":"a",
        "description":"","version":"3","createdAt":"","light":{},"dark":{},"extraCSS":""})"}) {
        SCOPED_TRACE(text);
        auto pack = PackIssuer::readUnsigned(text);
        ASSERT_FALSE(pack);
        EXPECT_FALSE(pack.error().message.empty());
    }
}

TEST(PackIssuer, SecretComesFromTheFileThenTheEnvironmentThenProvisioning) {
    fakes::TempFiles files;
    auto secretFile = files.root() / "secret";
    auto provisioning = files.root() / "provisioning.json";
    files.put(secretFile, "from-file\n");
    files.put(provisioning, R"({"packSigningSecret":"from-provisioning"})");
    using Sources = PackIssuer::SecretSources;
    struct Case {
        Sources sources;
        std::optional<std::string> secret;
    };
    // The first source that is set decides, even when it turns out unusable. A missing secret file
    // does not fall back to the environment, and an empty environment value does not fall back to
    // provisioning. The first row also shows the file's trailing newline being removed.
    const Case cases[] = {
        {Sources{secretFile, "from-env", {provisioning}}, "from-file"},
        {Sources{std::nullopt, "from-env", {provisioning}}, "from-env"},
        {Sources{std::nullopt, std::nullopt, {provisioning}}, "from-provisioning"},
        {Sources{std::nullopt, std::nullopt, {files.root() / "none.json"}}, std::nullopt},
        {Sources{files.root() / "missing", "from-env", {provisioning}}, std::nullopt},
        {Sources{std::nullopt, "", {provisioning}}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("row " + std::to_string(&c - cases));
        auto secret = PackIssuer::resolveSecret(files, c.sources);
        if (c.secret) {
            // On an unexpected refusal the error message takes the secret's place, so the failure
            // output shows the reason.
            EXPECT_EQ(secret ? *secret : secret.error().message, *c.secret);
        } else {
            ASSERT_FALSE(secret);
            for (const char* value : {"from-file", "from-env", "from-provisioning"}) {
                SCOPED_TRACE(value);
                EXPECT_EQ(secret.error().message.find(value), std::string::npos) << "no secret in a message";
            }
        }
    }
}
