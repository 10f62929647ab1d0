#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace brevalon {

class Settings;

// The optional access password for Settings. Only its digest is kept, in the user-defaults
// store; no state of its own.
namespace AccessPassword {

inline constexpr const char* enabledKey = "accessPWEnabled";
inline constexpr const char* digestKey = "accessPWDigest";

// SHA-256 of the UTF-8 bytes exactly as typed (no trimming, no normalisation), as 64
// lower-case hexadecimal digits.
std::string digest(std::string_view password);

// Stores a password: first password or a change alike; no earlier password is asked for.
void set(Settings& settings, std::string_view password);
void disable(Settings& settings);
bool isEnabled(const Settings& settings);

// The stored digest when it is 64 lower-case hexadecimal digits; nothing otherwise.
std::optional<std::string> storedDigest(const Settings& settings);

}  // namespace AccessPassword
}  // namespace brevalon
