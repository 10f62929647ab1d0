#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace brevalon {

// Standard Base64 (RFC 4648, "+/" alphabet, "=" padding).
std::string base64Encode(std::string_view bytes);
// Strict: the length must be a multiple of four, padding only at the end, and any character
// outside the alphabet (line breaks and spaces included) fails.
std::optional<std::string> base64DecodeStrict(std::string_view text);

}  // namespace brevalon
