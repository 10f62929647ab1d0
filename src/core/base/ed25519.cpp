/*
 * Makes Ed25519 key pairs, signs and verifies through libcrypto, with keys and signatures as text
 * at the edges. Signing and deriving a public key read the PEM through one helper, and generated
 * and derived public keys are encoded by another, so each format is handled in one place. The
 * libcrypto objects sit in unique_ptrs, which lets every early return release them. Failures come
 * back as nullopt or false without a reason.
 */
#include "base/ed25519.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <memory>

#include "base/base64.h"

namespace brevalon::ed25519 {

namespace {

constexpr std::size_t publicKeyBytes = 32;
constexpr std::size_t signatureBytes = 64;

struct KeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct ContextFree {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};
struct BioFree {
    void operator()(BIO* bio) const { BIO_free(bio); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;
using Context = std::unique_ptr<EVP_MD_CTX, ContextFree>;
using Bio = std::unique_ptr<BIO, BioFree>;

// Strips both ends only; white space inside the text stays and makes the strict decoder fail.
std::string_view trimmed(std::string_view text) {
    auto space = [](char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; };
    while (!text.empty() && space(text.front())) text.remove_prefix(1);
    while (!text.empty() && space(text.back())) text.remove_suffix(1);
    return text;
}

// The BIO reads pem in place without copying it, so the view must stay alive during the read.
// Gives null for unreadable text and also for a readable key of another type, such as RSA.
Key privateKeyFrom(std::string_view pem) {
    Bio bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
    if (!bio) return nullptr;
    Key key(PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr));
    if (!key || EVP_PKEY_get_id(key.get()) != EVP_PKEY_ED25519) return nullptr;
    return key;
}

// length goes in as the buffer's capacity and comes back as the bytes written. The 32 bytes become
// 44 characters.
std::optional<std::string> rawPublicBase64(EVP_PKEY* key) {
    unsigned char raw[publicKeyBytes];
    std::size_t length = sizeof raw;
    if (EVP_PKEY_get_raw_public_key(key, raw, &length) != 1 || length != publicKeyBytes) return std::nullopt;
    return base64Encode(std::string_view(reinterpret_cast<const char*>(raw), length));
}

}  // namespace

std::optional<KeyPair> generate() {
    std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> context(EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr),
                                                                        &EVP_PKEY_CTX_free);
    EVP_PKEY* made = nullptr;
    if (!context || EVP_PKEY_keygen_init(context.get()) != 1 || EVP_PKEY_keygen(context.get(), &made) != 1)
        return std::nullopt;
    // Takes ownership at once, so the returns below free the key.
    Key key(made);
    Bio bio(BIO_new(BIO_s_mem()));
    // With no cipher or passphrase given, the private key is written as unencrypted PEM.
    if (!bio || PEM_write_bio_PrivateKey(bio.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1)
        return std::nullopt;
    char* data = nullptr;
    // data points into the BIO's own memory and has no terminating zero, so the text is copied by
    // size while bio is alive.
    long size = BIO_get_mem_data(bio.get(), &data);
    auto publicBase64 = rawPublicBase64(key.get());
    if (!publicBase64 || size <= 0) return std::nullopt;
    return KeyPair{std::string(data, static_cast<std::size_t>(size)), *publicBase64};
}

std::optional<std::string> publicKeyOf(std::string_view privatePem) {
    Key key = privateKeyFrom(privatePem);
    if (!key) return std::nullopt;
    return rawPublicBase64(key.get());
}

std::optional<std::string> sign(std::string_view privatePem, std::string_view bytes) {
    Key key = privateKeyFrom(privatePem);
    Context context(EVP_MD_CTX_new());
    // The digest argument must be null: Ed25519 does its own hashing and accepts no separate
    // digest.
    if (!key || !context || EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return std::nullopt;
    unsigned char signature[signatureBytes];
    std::size_t length = sizeof signature;
    // Ed25519 works only through the one-shot call, so the whole message has to be in memory.
    if (EVP_DigestSign(context.get(), signature, &length, reinterpret_cast<const unsigned char*>(bytes.data()),
                       bytes.size()) != 1 ||
        length != signatureBytes)
        return std::nullopt;
    return base64Encode(std::string_view(reinterpret_cast<const char*>(signature), length));
}

// Checks the form only, after trimming; whether the bytes are a usable curve point is not tested.
bool isPublicKey(std::string_view publicBase64) {
    auto raw = base64DecodeStrict(trimmed(publicBase64));
    return raw && raw->size() == publicKeyBytes;
}

bool verify(std::string_view publicBase64, std::string_view bytes, std::string_view signatureBase64) {
    auto raw = base64DecodeStrict(trimmed(publicBase64));
    auto signature = base64DecodeStrict(trimmed(signatureBase64));
    // Both lengths are settled before libcrypto reads the buffers; a 64-byte signature is 88
    // characters of Base64.
    if (!raw || raw->size() != publicKeyBytes || !signature || signature->size() != signatureBytes) return false;
    Key key(EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, reinterpret_cast<const unsigned char*>(raw->data()),
                                        raw->size()));
    Context context(EVP_MD_CTX_new());
    if (!key || !context || EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return false;
    // The result can be negative on an error, which would count as true in a plain test, so only 1
    // means a match.
    return EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(signature->data()), signature->size(),
                            reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()) == 1;
}

}  // namespace brevalon::ed25519
