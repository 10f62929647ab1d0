#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "themes/pack/theme_pack.h"

namespace brevalon::ThemeBridgeCrypto {

// HMAC-SHA256 of the text's UTF-8 bytes under the secret, as 64 lower-case hex digits.
std::string sign(std::string_view text, std::string_view secret);

// True when the pack's signature (either letter case) matches its canonical string.
// With no secret (absent or empty) nothing verifies.
bool verify(const ThemePack& pack, const std::optional<std::string>& secret);

// Byte equality that looks at every byte whatever it finds, so timing does not reveal
// how much of a forged signature was right. Only the lengths may end it early.
bool constantTimeEquals(std::string_view a, std::string_view b);

}  // namespace brevalon::ThemeBridgeCrypto
