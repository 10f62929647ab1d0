#pragma once

#include <cstdint>
#include <string>

#include "base/json.h"
#include "platform/settings.h"

// What the store writer saves at iteration n, so the test that kills it can tell a complete,
// actually saved state from a torn or invented one.
namespace brevalon::writer {

inline constexpr const char* settingsKey = "crash.counter";
inline constexpr const char* fixedSettingsKey = "crash.fixed";

// Sizes vary from one iteration to the next, so a file cut short or mixed from two writes
// cannot pass for a complete one.
inline std::string blob(std::int64_t n) {
    std::string text = "n=" + std::to_string(n) + "/";
    std::size_t length = static_cast<std::size_t>(n % 17 + 1) * 512;
    while (text.size() < length) text += static_cast<char>('a' + (n + static_cast<std::int64_t>(text.size())) % 26);
    return text;
}

inline Json storePayload(std::int64_t n) {
    return Json{{"n", n}, {"blob", blob(n)}, {"list", {n, n + 1, n + 2}}};
}

inline TextList settingsValue(std::int64_t n) {
    return {std::to_string(n), std::to_string(n * 7), blob(n)};
}

}  // namespace brevalon::writer
