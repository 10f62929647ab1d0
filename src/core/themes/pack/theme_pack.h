#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace brevalon {

// CSS custom properties of one appearance: property name ("--blue") → CSS value text.
using CssVariables = std::map<std::string, std::string>;

// A signed theme pack from the sibling design app. A plain value: the application never
// makes or edits one, it only checks, keeps, shows and applies them.
struct ThemePack {
    std::string id;
    std::string name;
    std::string author;
    std::string packDescription;  // JSON key "description"
    std::int64_t version = 0;     // carried and signed, never compared
    std::string createdAt;        // carried and signed, never parsed
    CssVariables light;
    CssVariables dark;
    std::string extraCSS;
    std::string signature;  // JSON key "sig": HMAC-SHA256 of the canonical string, hex

    bool operator==(const ThemePack&) const = default;
};

}  // namespace brevalon
