/*
 * Keeps an on/off flag and a password digest as two separate settings, changed together by set()
 * and disable() but read independently.
 */
#include "stores/access_password.h"

#include "base/crypto.h"
#include "platform/settings.h"

namespace brevalon::AccessPassword {

namespace {

bool isLowerHexDigest(const std::string& text) {
    if (text.size() != 64) return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

}  // namespace

std::string digest(std::string_view password) {
    return lowerHex(sha256(password));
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
    // A flag that was never written counts as off.
    return settings.boolean(enabledKey).value_or(false);
}

std::optional<std::string> storedDigest(const Settings& settings) {
    auto text = settings.text(digestKey);
    // Upper-case digits or a wrong length read as no digest at all, the same as a missing setting.
    if (!text || !isLowerHexDigest(*text)) return std::nullopt;
    return text;
}

}  // namespace brevalon::AccessPassword
