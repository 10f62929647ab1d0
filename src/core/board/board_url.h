#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace brevalon {

// The app-private URL space the board page is served from: brevalon-board://board/<file>.
// It maps onto one directory (the hot one or the built-in one) and nothing else, which is
// how the page gets read access to its own directory only, and one stable origin across
// hot updates.
namespace BoardUrl {

inline constexpr const char* scheme = "brevalon-board";
inline constexpr const char* base = "brevalon-board://board/";

// Every response from the board scheme carries this policy: frames only from the board
// itself, the page's own inline script and style, and network requests anywhere.
extern const char* const contentSecurityPolicy;

// The URL under which a file of the board directory is served.
std::string forFile(const std::string& fileName);

// True when the URL is in the board's URL space (the scheme compares without case).
bool isBoardUrl(std::string_view url);

// True for URLs the user's browser should open when the page tries to leave the board:
// http and https only. Other schemes (file, data, other apps' handlers) are simply refused.
bool belongsInBrowser(std::string_view url);

// The single file name a board URL names: the path after "brevalon-board://board/",
// percent-decoded, without query or fragment. Nothing when the URL is outside the board
// space or names anything but one plain file name (empty, ".", "..", a slash, a
// backslash or a NUL byte, before or after decoding).
std::optional<std::string> fileName(std::string_view url);

// The MIME type served for a file, by its extension; text types name UTF-8.
std::string mimeType(const std::filesystem::path& file);

}  // namespace BoardUrl

}  // namespace brevalon
