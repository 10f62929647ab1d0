#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace brevalon {

// Digests and message authentication, from OpenSSL's libcrypto. Pure functions, any thread.
using Digest256 = std::array<std::uint8_t, 32>;

Digest256 sha256(std::string_view bytes);
// The digest of a file's content, read in pieces; nullopt when it cannot be read whole.
std::optional<Digest256> sha256OfFile(const std::filesystem::path& path);
Digest256 hmacSha256(std::string_view key, std::string_view bytes);

// Each byte as two lower-case hexadecimal digits, no separators.
std::string lowerHex(std::span<const std::uint8_t> bytes);

}  // namespace brevalon
