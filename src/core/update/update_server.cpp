/*
 * Works out the update server's base address and tells whether a text can serve as a file name.
 */
#include "update/update_server.h"

namespace brevalon {

// For example, "a//" becomes "a", and "///" becomes empty.
std::string withoutTrailingSlash(std::string_view text) {
    while (!text.empty() && text.back() == '/') text.remove_suffix(1);
    return std::string(text);
}

std::string updateServerBase(const std::optional<std::string>& provisioned) {
    return withoutTrailingSlash(provisioned ? *provisioned : placeholderUpdateBaseURL);
}

bool isSafeFileName(std::string_view name) {
    constexpr std::size_t maxNameBytes = 255;
    if (name.empty() || name.size() > maxNameBytes || name == ".") return false;
    if (name.find("..") != std::string_view::npos) return false;
    for (char c : name) {
        // Compared unsigned, because UTF-8 bytes from 0x80 up would be negative in a signed char
        // and pass for control characters.
        auto byte = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || byte < 0x20 || byte == 0x7F) return false;
    }
    return true;
}

}  // namespace brevalon
