#include "base/url.h"

#include <cctype>
#include <string_view>

namespace brevalon {

namespace {

bool isHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

bool isUrlCharacter(char c) {
    if (std::isalnum(static_cast<unsigned char>(c))) return true;
    static constexpr std::string_view allowed = "-._~:/?#[]@!$&'()*+,;=%";
    return c != '\0' && allowed.find(c) != std::string_view::npos;
}

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

}  // namespace

bool isFormableHttpURL(std::string_view text) {
    std::string_view rest;
    if (startsWithIgnoringCase(text, "https://")) rest = text.substr(8);
    else if (startsWithIgnoringCase(text, "http://")) rest = text.substr(7);
    else return false;
    auto hostEnd = rest.find_first_of("/?#");
    auto authority = rest.substr(0, hostEnd);
    if (auto at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
    if (authority.empty() || authority.front() == ':') return false;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        char c = rest[i];
        if (!isUrlCharacter(c)) return false;
        if (c == '%' && (i + 2 >= rest.size() || !isHex(rest[i + 1]) || !isHex(rest[i + 2]))) return false;
    }
    return true;
}

}  // namespace brevalon
