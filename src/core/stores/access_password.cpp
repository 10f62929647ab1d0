#include "stores/access_password.h"

#include <array>

#include <openssl/evp.h>

#include "platform/settings.h"

namespace brevalon::AccessPassword {

namespace {

// Until the shared crypto helper lands, SHA-256 straight from libcrypto.
std::array<unsigned char, 32> sha256(std::string_view bytes) {
    std::array<unsigned char, 32> out{};
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), out.data(), &length, EVP_sha256(), nullptr);
    return out;
}

bool isLowerHexDigest(const std::string& text) {
    if (text.size() != 64) return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

}  // namespace

std::string digest(std::string_view password) {
    static constexpr char hex[] = "0123456789abcdef";
    std::string text;
    text.reserve(64);
    for (unsigned char byte : sha256(password)) {
        text.push_back(hex[byte >> 4]);
        text.push_back(hex[byte & 0x0f]);
    }
    return text;
}

void set(Settings& settings, std::string_view password) {
    settings.setValue(enabledKey, true);
    settings.setValue(digestKey, digest(password));
}

void disable(Settings& settings) {
    settings.remove(digestKey);
    settings.setValue(enabledKey, false);
}

bool isEnabled(const Settings& settings) {
    return settings.boolean(enabledKey).value_or(false);
}

std::optional<std::string> storedDigest(const Settings& settings) {
    auto text = settings.text(digestKey);
    if (!text || !isLowerHexDigest(*text)) return std::nullopt;
    return text;
}

}  // namespace brevalon::AccessPassword
