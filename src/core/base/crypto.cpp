/*
 * Wraps libcrypto's SHA-256 and HMAC so that callers get a plain 32-byte array and have no error
 * path: a failed call or an unexpected length aborts the process. One-shot functions take a whole
 * buffer, while the stream keeps a digest context between calls: the constructor starts it,
 * update() adds pieces in order, and finish() ends it.
 */
#include "base/crypto.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <cstdlib>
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

// Defined here so that the header needs no OpenSSL types.
struct Sha256Stream::Context {
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> md{EVP_MD_CTX_new(), &EVP_MD_CTX_free};
};

Sha256Stream::Sha256Stream() : m_context(std::make_unique<Context>()) {
    if (!m_context->md || EVP_DigestInit_ex(m_context->md.get(), EVP_sha256(), nullptr) != 1) std::abort();
}

// Must stay in this file, where Context is complete; unique_ptr cannot delete an incomplete type.
Sha256Stream::~Sha256Stream() = default;

void Sha256Stream::update(std::string_view bytes) {
    if (EVP_DigestUpdate(m_context->md.get(), bytes.data(), bytes.size()) != 1) std::abort();
}

Digest256 Sha256Stream::finish() {
    Digest256 digest{};
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(m_context->md.get(), digest.data(), &length) != 1 || length != digest.size()) std::abort();
    return digest;
}

Digest256 hmacSha256(std::string_view key, std::string_view bytes) {
    Digest256 code{};
    unsigned int length = 0;
    // HMAC() takes a null key pointer as "no key"; an empty key must still be a real, empty key.
    static const unsigned char emptyKey = 0;
    const void* keyData = key.empty() ? static_cast<const void*>(&emptyKey) : key.data();
    // HMAC() takes the key length as an int, so the key size must fit in one.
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
    // High half first, with leading zeros kept: 0x05 gives "05" and 0xAF gives "af".
    for (std::uint8_t b : bytes) {
        text.push_back(digits[b >> 4]);
        text.push_back(digits[b & 0x0f]);
    }
    return text;
}

}  // namespace brevalon
