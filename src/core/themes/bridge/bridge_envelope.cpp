/*
 * Reads a bridge envelope from JSON text, returning the error of the first step that fails.
 */
#include "themes/bridge/bridge_envelope.h"

#include "base/json.h"
#include "themes/pack/theme_pack_codec.h"

namespace brevalon {

Result<BridgeEnvelope> BridgeEnvelope::decode(std::string_view bytes) {
    BREVALON_TRY(const Json j, parseJson(bytes));
    if (!j.is_object()) return Error::format("envelope is not an object");
    BREVALON_TRY(auto scheme, requiredString(j, "scheme"));
    BREVALON_TRY(auto nonce, requiredString(j, "nonce"));
    BREVALON_TRY(auto ts, requiredInt64(j, "ts"));
    auto member = j.find("pack");
    if (member == j.end()) return Error::format("pack: missing");
    // Only the shape is checked here; BridgeReceiver::finish compares scheme, nonce and ts with
    // the URL and has the signature verified.
    BREVALON_TRY(auto pack, ThemePackCodec::decodeValue(*member));
    return BridgeEnvelope{std::move(scheme), std::move(nonce), ts, std::move(pack)};
}

}  // namespace brevalon
