#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/result.h"
#include "themes/pack/theme_pack.h"

namespace brevalon {

// What the sibling design app puts on the clipboard: one pack, tagged and bound to the
// nonce and time of the bridge URL that announces it. Only the pack is signed.
struct BridgeEnvelope {
    static constexpr const char* currentScheme = "brevalon-themepack-v1";

    std::string scheme;
    std::string nonce;
    std::int64_t ts = 0;
    ThemePack pack;

    // All four keys required; other keys ignored; the pack read by the pack rules.
    static Result<BridgeEnvelope> decode(std::string_view bytes);
};

}  // namespace brevalon
