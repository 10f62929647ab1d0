#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace brevalon {

// Ed25519 signatures (RFC 8032) from OpenSSL's EVP interface. Pure functions, any thread.
// Keys and signatures travel as text: a public key is the Base64 of its raw 32 bytes, a
// signature the Base64 of its raw 64 bytes, and a private key a PEM (PKCS #8) block.
namespace ed25519 {

struct KeyPair {
    std::string privatePem;
    std::string publicBase64;
};

// A fresh key pair from the system's random source; nullopt only when libcrypto fails.
std::optional<KeyPair> generate();
// The Base64 signature of bytes; nullopt when privatePem is not an Ed25519 private key.
std::optional<std::string> sign(std::string_view privatePem, std::string_view bytes);
// The Base64 public key of a PEM private key; nullopt when it is not an Ed25519 private key.
std::optional<std::string> publicKeyOf(std::string_view privatePem);
// Whether a public key text is the Base64 of exactly 32 bytes.
bool isPublicKey(std::string_view publicBase64);
// Whether signatureBase64 is a valid signature of bytes under publicBase64. Surrounding white
// space of the signature text (a trailing line break) is allowed; anything else malformed fails.
bool verify(std::string_view publicBase64, std::string_view bytes, std::string_view signatureBase64);

}  // namespace ed25519

}  // namespace brevalon
