/*
 * Builds signed packs and their JSON text for the theme tests, under one shared test secret.
 */
#pragma once

#include <string>

#include "themes/pack/theme_bridge_crypto.h"
#include "themes/pack/theme_pack.h"
#include "themes/pack/theme_pack_codec.h"

namespace brevalon::testing_packs {

inline constexpr const char* secret = "brevalon-test-secret-28chars";

inline ThemePack signedPack(std::string id, std::string name) {
    ThemePack pack{std::move(id), std::move(name), "绘岚", "", 1, "2026-12-01", {{"--blue", "#1E5CC4"}}, {}, "", ""};
    // The signature covers the fields set above, so a test that edits the pack afterwards gets one
    // that fails verification.
    pack.signature = ThemeBridgeCrypto::sign(ThemePackCodec::canonicalString(pack), secret);
    return pack;
}

inline std::string pretty(const ThemePack& pack) {
    return ThemePackCodec::encode(pack, true).value();
}
inline std::string compact(const ThemePack& pack) {
    return ThemePackCodec::encode(pack, false).value();
}

}  // namespace brevalon::testing_packs
