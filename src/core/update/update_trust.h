#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/provisioning.h"
#include "update/document_stamp.h"

namespace brevalon {

class Clock;
class Settings;

// The two update documents judged here; each keeps its own order per channel.
enum class UpdateDocument { manifest, docs };

// Why a fetched update document is not used.
enum class TrustRefusal {
    noUsableKey,      // a key is provisioned but not usable, so nothing verifies
    signature,        // no signature, a malformed one, or one by no provisioned key
    incompleteStamp,  // signed, but without its channel, sequence or expires
    missingDigest,    // a signed manifest names a file without its digest
    otherChannel,     // made for another channel than the one asked for
    expired,          // its expires has passed
    replayed,         // its sequence is lower than one this channel already accepted
};

// The fixed text of a refusal: what follows "检查失败：" in the engine's status for a manifest,
// and "文档加载失败：" on the documents screen.
std::string_view refusalReason(TrustRefusal refusal, UpdateDocument document);

// What update documents are trusted by: the provisioned keys, the clock, and the highest
// sequence accepted so far per channel, kept in the settings ("hot.sequence." and
// "docs.sequence." + channel) so that it holds across restarts. A document read unsigned (no
// key provisioned) follows the same rules for the members it carries. Main thread only.
class UpdateTrust {
public:
    UpdateTrust(Settings& settings, const Clock& clock, UpdateKeys keys);

    const UpdateKeys& keys() const { return m_keys; }
    bool signingRequired() const { return m_keys.required; }

    // Whether bytes carry a valid detached signature (its Base64 text) by one of the keys;
    // nullopt when they do.
    std::optional<TrustRefusal> verify(std::string_view bytes, const std::optional<std::string>& signature) const;
    // Whether a document read from channel's directory may be used: stamped when signing is on,
    // made for this channel, not expired, and not older than the newest one accepted here. An
    // equal sequence is the same release read again and is accepted.
    std::optional<TrustRefusal> judge(UpdateDocument document, const DocumentStamp& stamp,
                                      const std::string& channel) const;

    // The highest sequence accepted on channel; nullopt before the first.
    std::optional<std::int64_t> acceptedSequence(UpdateDocument document, const std::string& channel) const;
    // Records a sequence as accepted on channel, unless a higher one already is.
    void accept(UpdateDocument document, const std::string& channel, std::int64_t sequence);

private:
    Settings& m_settings;
    const Clock& m_clock;
    UpdateKeys m_keys;
};

}  // namespace brevalon
