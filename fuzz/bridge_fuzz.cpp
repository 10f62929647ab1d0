// Bridge requests with anything on the clipboard: any URL text, or a well-formed bridge URL at
// some distance from now; on the clipboard any bytes or a fresh envelope (bound to the URL or
// not, signed or not), as it is or in Base64, under the envelope type, as plain text or absent;
// the nonce sometimes already used among many others. Each request is handled twice.
// A pack enters only when a clipboard envelope carries the URL's nonce and ts, its signature
// verifies under the secret, the ts is within the window and the nonce was unused; the nonce is
// then recorded and never accepted again. A request meeting all of these is accepted.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/base64.h"
#include "base/notification_center.h"
#include "base/url.h"
#include "base/utf8.h"
#include "fakes/fake_pasteboard.h"
#include "fakes/fixed_clock.h"
#include "fakes/memory_settings.h"
#include "fakes/temp_files.h"
#include "fuzz_check.h"
#include "publishing/pack_issuer.h"
#include "themes/bridge/bridge_envelope.h"
#include "themes/bridge/bridge_receiver.h"
#include "themes/library/theme_library.h"
#include "themes/pack/theme_bridge_crypto.h"
#include "unit/themes/signed_packs.h"

using namespace brevalon;

namespace {

constexpr std::int64_t realNow = 1'800'000'000;
constexpr const char* replayed = "桥接失败：重复的请求";

struct Request {
    std::string nonce;
    std::int64_t ts;
};

// The nonce and ts a URL carries when it is a bridge URL at all.
std::optional<Request> requestIn(const std::string& url) {
    auto parts = parseUrl(url);
    if (!parts || !parts->scheme || asciiLower(*parts->scheme) != "brevalon") return std::nullopt;
    if (!parts->host || asciiLower(*parts->host) != "bridge") return std::nullopt;
    auto query = parseQueryItems(parts->query.value_or(""));
    if (!query.count("nonce") || !query.count("ts")) return std::nullopt;
    auto ts = BridgeReceiver::parseTimestamp(query["ts"]);
    if (!ts) return std::nullopt;
    return Request{query["nonce"], *ts};
}

bool withinWindow(double now, std::int64_t ts) {
    long double distance = std::trunc(static_cast<long double>(now)) - static_cast<long double>(ts);
    return std::fabs(distance) <= BridgeReceiver::maxAge;
}

// Whether the clipboard text, as it is or Base64-decoded, is an envelope for this request
// carrying exactly this signed pack.
bool carries(const std::optional<std::string>& clipboard, const Request& request, const ThemePack& pack) {
    if (!clipboard) return false;
    std::vector<std::string> readings{*clipboard};
    if (auto bytes = base64DecodeStrict(*clipboard)) readings.push_back(*bytes);
    return std::any_of(readings.begin(), readings.end(), [&](const std::string& text) {
        auto envelope = BridgeEnvelope::decode(text);
        return envelope && envelope->scheme == BridgeEnvelope::currentScheme && envelope->nonce == request.nonce &&
               envelope->ts == request.ts && envelope->pack == pack &&
               ThemeBridgeCrypto::verify(pack, std::string(testing_packs::secret));
    });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    // Choices come from the end of the input, texts from its front.
    bool madeURL = input.ConsumeBool();
    bool madeEnvelope = input.ConsumeBool();
    bool signEnvelope = input.ConsumeBool();
    bool bindNonce = input.ConsumeBool();
    bool bindTs = input.ConsumeBool();
    bool inBase64 = input.ConsumeBool();
    int placement = input.ConsumeIntegralInRange(0, 3);  // envelope type, plain text, both, nowhere
    int tsOffset = input.ConsumeIntegralInRange(-200, 200);
    bool realClock = input.ConsumeBool();
    std::int64_t clockSeconds = input.ConsumeIntegralInRange<std::int64_t>(-(1LL << 52), 1LL << 52);
    double clockFraction = input.ConsumeProbability<double>();
    int usedBefore = input.ConsumeIntegralInRange(0, 210);
    bool nonceUsedBefore = input.ConsumeBool();
    std::string urlText = input.ConsumeRandomLengthString(512);
    std::string clipText = input.ConsumeRemainingBytesAsString();

    double now = (realClock ? static_cast<double>(realNow) : static_cast<double>(clockSeconds)) + clockFraction;
    std::string url =
        madeURL ? PackIssuer::bridgeURL(urlText, static_cast<std::int64_t>(std::trunc(now)) + tsOffset) : urlText;
    auto request = requestIn(url);
    if (madeURL) FUZZ_CHECK(request && request->nonce == urlText);

    // Nonces already used; the URL's own nonce may be among them by chance too ("used-3").
    TextList used;
    if (nonceUsedBefore && request) used.push_back(request->nonce);
    for (int i = 0; i < usedBefore; ++i) used.push_back("used-" + std::to_string(i));
    bool nonceFresh = request && std::find(used.begin(), used.end(), request->nonce) == used.end();

    bool acceptable = false;
    if (madeEnvelope) {
        auto pack = PackIssuer::readUnsigned(clipText);
        ThemePack chosen = pack ? *pack : testing_packs::signedPack("p", "晴空");
        if (signEnvelope) chosen = PackIssuer::signPack(chosen, testing_packs::secret);
        std::string nonce = request && bindNonce ? request->nonce : "another-" + urlText;
        std::int64_t ts = request ? request->ts + (bindTs ? 0 : 1) : realNow;
        auto envelope = PackIssuer::envelope(chosen, nonce, ts);
        FUZZ_CHECK(envelope);
        clipText = *envelope;
        acceptable = madeURL && signEnvelope && bindNonce && bindTs && placement != 3 && nonceFresh &&
                     std::abs(tsOffset) <= BridgeReceiver::maxAge && isValidUtf8(urlText);
    }
    if (inBase64) clipText = base64Encode(clipText);

    fakes::TempFiles files;
    fakes::MemorySettings settings;
    fakes::FakePasteboard pasteboard;
    fakes::FixedClock clock(now);
    NotificationCenter center;
    if (placement == 0 || placement == 2) pasteboard.typed[BridgeReceiver::envelopeType] = clipText;
    if (placement == 1) pasteboard.plainText = clipText;
    if (placement == 2) pasteboard.plainText = "plain text beside the envelope";
    std::optional<std::string> clipboard = placement == 3 ? std::nullopt : std::optional(clipText);

    settings.setValue(BridgeReceiver::nonceStoreKey, SettingValue{used});

    ThemeLibrary library(files, settings, testing_packs::secret);
    BridgeReceiver receiver(settings, pasteboard, clock, center);
    for (int attempt = 0; attempt < 2; ++attempt) {
        auto packsBefore = library.packs();
        auto usedBeforeCall = settings.textList(BridgeReceiver::nonceStoreKey).value_or(TextList{});
        receiver.handle(url, library);
        auto usedAfter = settings.textList(BridgeReceiver::nonceStoreKey).value_or(TextList{});
        bool recorded = usedAfter != usedBeforeCall;
        FUZZ_CHECK(recorded || library.packs() == packsBefore);
        if (attempt == 0 && acceptable) FUZZ_CHECK(recorded);
        if (!recorded) {
            if (attempt == 1 && library.packs().size() == 1) FUZZ_CHECK(library.lastMessage() == replayed);
            continue;
        }

        FUZZ_CHECK(attempt == 0 && request);
        FUZZ_CHECK(std::find(usedBeforeCall.begin(), usedBeforeCall.end(), request->nonce) == usedBeforeCall.end());
        FUZZ_CHECK(withinWindow(now, request->ts));
        FUZZ_CHECK(library.packs().size() == 1);
        FUZZ_CHECK(carries(clipboard, *request, library.packs().front()));
        FUZZ_CHECK(!usedAfter.empty() && usedAfter.back() == request->nonce);
        FUZZ_CHECK(usedAfter.size() <= BridgeReceiver::maxNonces);
        FUZZ_CHECK(std::count(usedAfter.begin(), usedAfter.end(), request->nonce) == 1);
    }
    return 0;
}
