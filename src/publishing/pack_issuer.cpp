#include "publishing/pack_issuer.h"

#include <cctype>

#include "base/json.h"
#include "base/uuid.h"
#include "platform/files.h"
#include "platform/provisioning.h"
#include "themes/bridge/bridge_envelope.h"
#include "themes/pack/theme_bridge_crypto.h"
#include "themes/pack/theme_pack_codec.h"

namespace brevalon::PackIssuer {

namespace {

std::string percentEncode(std::string_view text) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 0xF];
        }
    }
    return out;
}

std::string withoutLineBreak(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

}  // namespace

Result<ThemePack> readUnsigned(std::string_view bytes) {
    auto json = parseJson(bytes);
    if (!json) return Error::format("the pack is not JSON (" + json.error().message + ")");
    if (json->is_object()) {
        auto sig = json->find("sig");
        if (sig == json->end())
            json->emplace("sig", "");
        else if (sig->is_null())
            *sig = "";
    }
    auto pack = ThemePackCodec::decodeValue(*json);
    if (!pack)
        return Error::format("the pack does not have the ten members the app requires (" + pack.error().message +
                             "): id, name, author, description, createdAt, extraCSS (text), version (an integer), "
                             "light and dark (objects of text values), sig");
    return pack;
}

ThemePack signPack(ThemePack pack, std::string_view secret) {
    pack.signature = ThemeBridgeCrypto::sign(ThemePackCodec::canonicalString(pack), secret);
    return pack;
}

Result<std::string> envelope(const ThemePack& pack, const std::string& nonce, std::int64_t ts) {
    BREVALON_TRY(auto encoded, ThemePackCodec::encode(pack, true));
    BREVALON_TRY(auto packJson, parseJson(encoded));
    return compactJson(
        Json{{"scheme", BridgeEnvelope::currentScheme}, {"nonce", nonce}, {"ts", ts}, {"pack", std::move(packJson)}});
}

std::string bridgeURL(const std::string& nonce, std::int64_t ts) {
    return "brevalon://bridge?nonce=" + percentEncode(nonce) + "&ts=" + std::to_string(ts);
}

std::string freshNonce() {
    std::string nonce;
    for (char c : makeUuid())
        if (c != '-') nonce += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return nonce;
}

Result<std::string> resolveSecret(const Files& files, const SecretSources& sources) {
    if (sources.secretFile) {
        auto text = files.read(*sources.secretFile);
        if (!text) return Error::io("cannot read the secret file " + sources.secretFile->string());
        std::string secret = withoutLineBreak(std::move(*text));
        if (secret.empty()) return Error::format("the secret file " + sources.secretFile->string() + " is empty");
        return secret;
    }
    if (sources.environment) {
        if (sources.environment->empty()) return Error::format("BREVALON_PACK_SECRET is set but empty");
        return *sources.environment;
    }
    auto provisioned = Provisioning::load(files, {sources.provisioningCandidates});
    if (provisioned.packSigningSecret) return *provisioned.packSigningSecret;
    return Error::format(
        "no signing secret: give --secret-file FILE, set BREVALON_PACK_SECRET, or provision "
        "packSigningSecret in provisioning.json");
}

}  // namespace brevalon::PackIssuer
