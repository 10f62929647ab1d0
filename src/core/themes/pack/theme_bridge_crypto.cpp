/*
 * Signs text with HMAC-SHA256 and checks a pack by signing its canonical string afresh and
 * comparing the two hex texts.
 */
#include "themes/pack/theme_bridge_crypto.h"

#include <algorithm>
#include <cctype>

#include "base/crypto.h"
#include "themes/pack/theme_pack_codec.h"

namespace brevalon::ThemeBridgeCrypto {

namespace {

std::string asciiLower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

}  // namespace

std::string sign(std::string_view text, std::string_view secret) {
    return lowerHex(hmacSha256(secret, text));
}

bool verify(const ThemePack& pack, const std::optional<std::string>& secret) {
    if (!secret || secret->empty()) return false;
    std::string expected = asciiLower(sign(ThemePackCodec::canonicalString(pack), *secret));
    return constantTimeEquals(asciiLower(pack.signature), expected);
}

bool constantTimeEquals(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // volatile obliges the compiler to perform each update, so it cannot end the loop at the first
    // difference.
    volatile unsigned char accumulator = 0;
    // Equal bytes XOR to 0 and OR never clears a bit: 'a' (0x61) against 'b' (0x62) leaves 0x03,
    // and the result stays nonzero.
    for (std::size_t i = 0; i < a.size(); ++i)
        accumulator = accumulator |
                      static_cast<unsigned char>(static_cast<unsigned char>(a[i]) ^ static_cast<unsigned char>(b[i]));
    return accumulator == 0;
}

}  // namespace brevalon::ThemeBridgeCrypto
