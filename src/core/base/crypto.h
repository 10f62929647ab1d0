#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace brevalon {

// Digests and message authentication, from OpenSSL's libcrypto. Pure functions, any thread.
using Digest256 = std::array<std::uint8_t, 32>;

Digest256 sha256(std::string_view bytes);
Digest256 hmacSha256(std::string_view key, std::string_view bytes);

// Each byte as two lower-case hexadecimal digits, no separators.
std::string lowerHex(std::span<const std::uint8_t> bytes);

// Bytes from the system's CSPRNG. Aborts if none can be had: a predictable id or secret
// would be worse than no process.
void fillRandom(std::span<std::uint8_t> out);

// A new random (version 4) UUID in its canonical 36-character upper-case form.
std::string randomUuidString();

}  // namespace brevalon
