/*
 * Carries a bridge request from an opened URL to an imported pack. handle() checks the URL's form,
 * age and nonce, then asks for the clipboard; finish() runs in that callback, matches the envelope
 * to the URL, has the signature verified and passes the pack to the library. The two steps share
 * the used-nonce list in the settings: both consult it, and finish() adds to it after a successful
 * import. Once a URL has proved to be a bridge request, its outcome is posted as the library's
 * last message.
 */
#include "themes/bridge/bridge_receiver.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/base64.h"
#include "base/notification_center.h"
#include "base/url.h"
#include "base/utf8.h"
#include "platform/clock.h"
#include "platform/pasteboard.h"
#include "platform/settings.h"
#include "themes/bridge/bridge_envelope.h"
#include "themes/library/theme_library.h"
#include "themes/pack/theme_pack_codec.h"

namespace brevalon {

namespace {

// |a - b| > limit, for any two 64-bit values: a difference that does not fit counts as larger.
bool differByMoreThan(std::int64_t a, std::int64_t b, std::int64_t limit) {
    constexpr auto max = std::numeric_limits<std::int64_t>::max();
    constexpr auto min = std::numeric_limits<std::int64_t>::min();
    // Signed overflow is undefined, so the range is tested before subtracting: with a = min and b
    // = 1, a < min + 1 holds and the answer is true without computing a - b.
    if ((b > 0 && a < min + b) || (b < 0 && a > max + b)) return true;
    std::int64_t difference = a - b;
    // min has no positive counterpart, so the negation below would overflow; its distance of 2^63
    // exceeds any 64-bit limit anyway.
    if (difference == min) return true;
    return (difference < 0 ? -difference : difference) > limit;
}

std::int64_t truncatedSeconds(double seconds) {
    double t = std::trunc(seconds);
    // Casting a double outside the 64-bit range is undefined, so values near the ends are clamped
    // first. The negated test also catches NaN, which fails every comparison and so becomes max.
    if (!(t < 9.2e18)) return std::numeric_limits<std::int64_t>::max();
    if (!(t > -9.2e18)) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(t);
}

}  // namespace

BridgeReceiver::BridgeReceiver(Settings& defaults, Pasteboard& pb, Clock& clock, NotificationCenter& center)
    : m_defaults(defaults), m_pb(pb), m_clock(clock), m_center(center) {}

std::string BridgeReceiver::importedMessage(const std::string& packName) {
    return "已从绘岚导入「" + packName + "」";
}

std::optional<std::int64_t> BridgeReceiver::parseTimestamp(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    // Accumulate as a negative number so INT64_MIN is representable.
    std::int64_t value = 0;
    constexpr auto min = std::numeric_limits<std::int64_t>::min();
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        int digit = c - '0';
        // Division rounds toward zero, which makes this the lowest value that still has room for
        // the digit. At -922337203685477580 the digit 8 passes and gives exactly min, while 9
        // raises the bound to -922337203685477579 and is refused.
        if (value < (min + digit) / 10) return std::nullopt;
        value = value * 10 - digit;
    }
    if (!negative) {
        // "-9223372036854775808" is accepted, but the same digits without the minus are one above
        // the largest 64-bit value.
        if (value == min) return std::nullopt;
        value = -value;
    }
    return value;
}

void BridgeReceiver::handle(const std::string& url, ThemeLibrary& library) {
    auto parts = parseUrl(url);
    if (!parts || !parts->scheme || asciiLower(*parts->scheme) != "brevalon") return;
    if (!parts->host || asciiLower(*parts->host) != "bridge") return;
    auto query = parseQueryItems(parts->query.value_or(""));
    auto nonceItem = query.find("nonce");
    auto tsItem = query.find("ts");
    if (nonceItem == query.end() || tsItem == query.end()) return;
    auto ts = parseTimestamp(tsItem->second);
    if (!ts) return;
    // Up to here the URL was dropped without a word; from here on a refusal reaches the user
    // through reject().
    std::string nonce = nonceItem->second;

    // The distance counts in both directions: a ts 120 seconds old or ahead passes, 121 either way
    // is refused.
    if (differByMoreThan(truncatedSeconds(m_clock.now()), *ts, maxAge)) return reject(library, expiredMessage);
    if (nonceUsed(nonce)) return reject(library, replayedMessage);

    // The nonce and ts are copied because the callback may run after handle() has returned; this
    // receiver and the library are only referred to, so both must still exist then.
    m_pb.read(envelopeType, [this, nonce, ts = *ts, &library](std::optional<std::string> text) {
        finish(nonce, ts, std::move(text), library);
    });
}

void BridgeReceiver::finish(const std::string& nonce, std::int64_t ts, std::optional<std::string> envelopeText,
                            ThemeLibrary& library) {
    // The clipboard answers asynchronously: the same URL opened twice in quick succession
    // must still import once.
    if (nonceUsed(nonce)) return reject(library, replayedMessage);
    if (!envelopeText) return reject(library, noEnvelopeMessage);
    auto bytes = base64DecodeStrict(*envelopeText);
    // The clipboard may hold the envelope as Base64 or as bare JSON: when the Base64 decoding
    // gives nothing, the text itself is decoded.
    auto envelope = BridgeEnvelope::decode(bytes ? *bytes : *envelopeText);
    if (!envelope) return reject(library, noEnvelopeMessage);
    // Ties the envelope to the URL that announced it. Unlike the age check, ts must be equal to
    // the second.
    if (envelope->scheme != BridgeEnvelope::currentScheme || envelope->nonce != nonce || envelope->ts != ts)
        return reject(library, noEnvelopeMessage);
    // importPack verifies again, but checking here first gives the user the bridge's own wording
    // for a bad signature.
    if (!library.verifies(envelope->pack)) return reject(library, badSignatureMessage);

    auto pretty = ThemePackCodec::encode(envelope->pack, true);
    // importPack returns a message on failure and nothing on success. After a failure it has
    // already set lastMessage, and the nonce stays unrecorded, so the same URL can be tried again
    // while it is fresh.
    if (!library.importPack(pretty ? std::string_view(*pretty) : std::string_view())) {
        recordNonce(nonce);
        library.setLastMessage(importedMessage(envelope->pack.name));
        if (pretty && isValidUtf8(*pretty)) m_center.post(notifications::applyThemePack, *pretty);
    }
    m_center.post(notifications::bridgeMessage, library.lastMessage());
}

void BridgeReceiver::reject(ThemeLibrary& library, const std::string& message) {
    library.setLastMessage(message);
    m_center.post(notifications::bridgeMessage, library.lastMessage());
}

bool BridgeReceiver::nonceUsed(const std::string& nonce) const {
    auto used = m_defaults.textList(nonceStoreKey).value_or(TextList{});
    return std::find(used.begin(), used.end(), nonce) != used.end();
}

// Kept in the order of use, oldest first, so trimming keeps the newest nonces, always
// including the one just added: a fresh URL can never be replayed within its lifetime.
void BridgeReceiver::recordNonce(const std::string& nonce) {
    auto stored = m_defaults.textList(nonceStoreKey).value_or(TextList{});
    TextList used;
    // Drops repeated entries, keeping the first and so the oldest place of each.
    for (auto& n : stored)
        if (std::find(used.begin(), used.end(), n) == used.end()) used.push_back(std::move(n));
    used.push_back(nonce);
    // With 200 nonces stored, adding one makes 201, and the last 100 stay: the new one and the 99
    // before it.
    if (used.size() > maxNonces) used.erase(used.begin(), used.end() - static_cast<std::ptrdiff_t>(keepNonces));
    m_defaults.setValue(nonceStoreKey, SettingValue{std::move(used)});
}

}  // namespace brevalon
