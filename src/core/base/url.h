#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace brevalon {

// The parts of a URL the app reads, as written (not decoded, not case-folded).
// Parsed by an RFC 3986 parser; text that is not a URL gives nullopt.
struct UrlParts {
    std::optional<std::string> scheme;
    std::optional<std::string> host;
    std::optional<std::string> query;  // percent-encoded, without "?" and "#fragment"
};
std::optional<UrlParts> parseUrl(std::string_view url);

// Percent-decodes text; an invalid escape is kept as written and "+" stays "+".
std::string percentDecodeLenient(std::string_view text);

// Query items: split at "&" (empty pieces dropped), each piece at its first "=" (pieces
// without "=" ignored), key and value percent-decoded leniently; later duplicates win.
std::map<std::string, std::string> parseQueryItems(std::string_view rawQuery);

std::string asciiLower(std::string_view text);

// Whether text can be requested as it stands: a valid absolute URL with the scheme "http" or
// "https" and a host. Nothing is escaped or normalised on the way, so text that needs either
// (a space, a non-ASCII character, a bad escape) is refused and what is requested is exactly
// what the server named.
bool isFormableHttpURL(std::string_view text);
// The same, with the scheme "https" only.
bool isFormableHttpsURL(std::string_view text);

}  // namespace brevalon
