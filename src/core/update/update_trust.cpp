/*
 * Decides whether a fetched update document may be used, in two independent steps: verify tests
 * the raw bytes against the signature, and judge tests the decoded stamp against the channel, the
 * clock and the stored sequence. Both only read. The one write is in accept, which stores the
 * sequence that later judge calls compare with, so replays are caught only once a caller has
 * recorded what it took.
 */
#include "update/update_trust.h"

#include <charconv>
#include <cmath>

#include "base/ed25519.h"
#include "base/utc_time.h"
#include "platform/clock.h"
#include "platform/settings.h"

namespace brevalon {

namespace {

// The prefix keeps the two kinds of document apart on one channel. Changing it would orphan the
// stored values, and older documents would pass again.
std::string sequenceKey(UpdateDocument document, const std::string& channel) {
    return (document == UpdateDocument::manifest ? "hot.sequence." : "docs.sequence.") + channel;
}

}  // namespace

std::string_view refusalReason(TrustRefusal refusal, UpdateDocument document) {
    const bool manifest = document == UpdateDocument::manifest;
    switch (refusal) {
        case TrustRefusal::noUsableKey:
            return "更新公钥无效";
        case TrustRefusal::signature:
            return "签名校验失败";
        case TrustRefusal::incompleteStamp:
            return manifest ? "签名清单缺少通道、序号或有效期" : "签名文档缺少通道、序号或有效期";
        case TrustRefusal::missingDigest:
            return "签名清单缺少文件校验值";
        case TrustRefusal::otherChannel:
            return manifest ? "清单不属于此通道" : "文档不属于此通道";
        case TrustRefusal::expired:
            return manifest ? "清单已过期" : "文档已过期";
        case TrustRefusal::replayed:
            return manifest ? "清单早于已接受的版本" : "文档早于已接受的版本";
    }
    return "签名校验失败";
}

UpdateTrust::UpdateTrust(Settings& settings, const Clock& clock, UpdateKeys keys)
    : m_settings(settings), m_clock(clock), m_keys(std::move(keys)) {}

std::optional<TrustRefusal> UpdateTrust::verify(std::string_view bytes,
                                                const std::optional<std::string>& signature) const {
    // With no keys nothing can pass, signed or not, so unsigned documents cannot be put through
    // this call.
    if (m_keys.keys.empty()) return TrustRefusal::noUsableKey;
    if (!signature) return TrustRefusal::signature;
    // One matching key is enough, so several can be valid at the same time.
    for (const auto& key : m_keys.keys)
        if (ed25519::verify(key, bytes, *signature)) return std::nullopt;
    return TrustRefusal::signature;
}

std::optional<TrustRefusal> UpdateTrust::judge(UpdateDocument document, const DocumentStamp& stamp,
                                               const std::string& channel) const {
    // When signing is not required, a member missing from the stamp just skips its check below.
    if (m_keys.required && !stamp.complete()) return TrustRefusal::incompleteStamp;
    if (stamp.channel && *stamp.channel != channel) return TrustRefusal::otherChannel;
    if (stamp.expires) {
        // The decoder let only readable times through; one that is not is past as well.
        auto expires = parseUtcTimestamp(*stamp.expires);
        // Time is cut to whole units and the expiry moment itself is already too late: with
        // expires at 1000, a clock of 999.9 passes and 1000.0 is refused.
        if (!expires || std::floor(m_clock.now()) >= static_cast<double>(*expires)) return TrustRefusal::expired;
    }
    if (stamp.sequence) {
        auto accepted = acceptedSequence(document, channel);
        if (accepted && *stamp.sequence < *accepted) return TrustRefusal::replayed;
    }
    return std::nullopt;
}

std::optional<std::int64_t> UpdateTrust::acceptedSequence(UpdateDocument document, const std::string& channel) const {
    auto text = m_settings.text(sequenceKey(document, channel));
    if (!text || text->empty()) return std::nullopt;
    std::int64_t value = 0;
    auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
    // The whole text must be one number: "12x" stops at the x and reads as if nothing had been
    // accepted.
    if (error != std::errc() || end != text->data() + text->size()) return std::nullopt;
    return value;
}

void UpdateTrust::accept(UpdateDocument document, const std::string& channel, std::int64_t sequence) {
    auto accepted = acceptedSequence(document, channel);
    // The stored value only rises. With 7 stored, 5 and 7 write nothing and 9 replaces it.
    if (accepted && *accepted >= sequence) return;
    m_settings.setValue(sequenceKey(document, channel), SettingValue{std::to_string(sequence)});
}

}  // namespace brevalon
