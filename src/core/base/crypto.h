#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace brevalon {

// Digests and message authentication, from OpenSSL's libcrypto. Pure functions, any thread.
using Digest256 = std::array<std::uint8_t, 32>;

Digest256 sha256(std::string_view bytes);

// SHA-256 of bytes that arrive in pieces (a file read a block at a time).
class Sha256Stream {
public:
    Sha256Stream();
    ~Sha256Stream();
    Sha256Stream(const Sha256Stream&) = delete;
    Sha256Stream& operator=(const Sha256Stream&) = delete;

    void update(std::string_view bytes);
    // The digest of everything given so far; the stream is spent after it.
    Digest256 finish();

private:
    struct Context;
    std::unique_ptr<Context> m_context;
};
Digest256 hmacSha256(std::string_view key, std::string_view bytes);

// Each byte as two lower-case hexadecimal digits, no separators.
std::string lowerHex(std::span<const std::uint8_t> bytes);

}  // namespace brevalon
