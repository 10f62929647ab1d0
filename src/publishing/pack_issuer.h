#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "themes/pack/theme_pack.h"

namespace brevalon {

class Files;

// The issuing side of the theme bridge, for the people who issue packs and for tests: the
// app itself never signs. Everything here produces exactly what BridgeReceiver and
// ThemeLibrary accept. Error messages are plain sentences for the person issuing.
namespace PackIssuer {

// A pack to be signed: the pack rules, except that "sig" may be missing or empty.
Result<ThemePack> readUnsigned(std::string_view bytes);
// The pack with its signature set under secret.
ThemePack signPack(ThemePack pack, std::string_view secret);

// The envelope as compact JSON: the format tag, the nonce and ts of the bridge URL, the pack.
Result<std::string> envelope(const ThemePack& pack, const std::string& nonce, std::int64_t ts);
// brevalon://bridge?nonce=N&ts=T, the nonce percent-encoded.
std::string bridgeURL(const std::string& nonce, std::int64_t ts);
// 128 random bits as lower-case hex: never the same twice in practice.
std::string freshNonce();

// Where the signing secret comes from, first match wins: a file (its text without the
// trailing line break), the environment variable's value, then the provisioning file the app
// itself reads. The secret is never part of a message.
struct SecretSources {
    std::optional<std::filesystem::path> secretFile;
    std::optional<std::string> environment;  // value of BREVALON_PACK_SECRET, when set
    std::vector<std::filesystem::path> provisioningCandidates;
};
Result<std::string> resolveSecret(const Files& files, const SecretSources& sources);

}  // namespace PackIssuer
}  // namespace brevalon
