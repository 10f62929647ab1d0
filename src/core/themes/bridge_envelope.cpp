/*
 * Builds a BridgeEnvelope from JSON text or returns the error of the first step that fails, so a
 * caller gets a complete envelope or none.
 */
#include "themes/bridge_envelope.h"

#include "base/json.h"
#include "themes/theme_pack_codec.h"

namespace brevalon {

Result<BridgeEnvelope> BridgeEnvelope::decode(std::string_view bytes) {
    auto parsed = parseJson(bytes);
    if (!parsed) return parsed.error();
    const Json& j = *parsed;
    if (!j.is_object()) return Error::format("envelope is not an object");
    auto scheme = requiredString(j, "scheme");
    if (!scheme) return scheme.error();
    auto nonce = requiredString(j, "nonce");
    if (!nonce) return nonce.error();
    auto ts = requiredInt64(j, "ts");
    if (!ts) return ts.error();
    auto member = j.find("pack");
    // Must come before the decoding below, which dereferences the iterator.
    if (member == j.end()) return Error::format("pack: missing");
    auto pack = ThemePackCodec::decodeValue(*member);
    if (!pack) return pack.error();
    // Each result was checked above, so value() has something to give, and the moved-from results
    // are not used again.
    return BridgeEnvelope{std::move(scheme).value(), std::move(nonce).value(), *ts, std::move(pack).value()};
}

}  // namespace brevalon
