#include "base/crypto.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <cstdlib>
#include <fstream>
#include <memory>

namespace brevalon {

Digest256 sha256(std::string_view bytes) {
    Digest256 digest{};
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_sha256(), nullptr) != 1 ||
        length != digest.size())
        std::abort();  // only an out-of-memory libcrypto fails here
    return digest;
}

std::optional<Digest256> sha256OfFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1) std::abort();
    std::unique_ptr<char[]> buffer(new char[1 << 16]);
    while (in) {
        in.read(buffer.get(), 1 << 16);
        if (in.gcount() > 0) EVP_DigestUpdate(context.get(), buffer.get(), static_cast<std::size_t>(in.gcount()));
    }
    if (in.bad()) return std::nullopt;
    Digest256 digest{};
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(context.get(), digest.data(), &length) != 1 || length != digest.size()) std::abort();
    return digest;
}

Digest256 hmacSha256(std::string_view key, std::string_view bytes) {
    Digest256 code{};
    unsigned int length = 0;
    // HMAC() takes a null key pointer as "no key"; an empty key must still be a real, empty key.
    static const unsigned char emptyKey = 0;
    const void* keyData = key.empty() ? static_cast<const void*>(&emptyKey) : key.data();
    if (!HMAC(EVP_sha256(), keyData, static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(bytes.data()),
              bytes.size(), code.data(), &length) ||
        length != code.size())
        std::abort();
    return code;
}

std::string lowerHex(std::span<const std::uint8_t> bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (std::uint8_t b : bytes) {
        text.push_back(digits[b >> 4]);
        text.push_back(digits[b & 0x0f]);
    }
    return text;
}

}  // namespace brevalon
