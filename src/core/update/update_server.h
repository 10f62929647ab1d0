#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace brevalon {

// Stands in when no update server is provisioned: a host that can never resolve, so checks
// fail plainly instead of reaching some real machine.
inline constexpr const char* placeholderUpdateBaseURL = "https://updates.brevalon.invalid/";

// The update server's base URL (the directory that holds one directory per channel), the
// provisioned one or else the placeholder, without a trailing slash. Resources are this, "/",
// channel, "/", file.
std::string updateServerBase(const std::optional<std::string>& provisioned);

// text without its trailing slashes.
std::string withoutTrailingSlash(std::string_view text);

// Whether text can name a file of its own inside a directory: not empty of meaning, no
// separator, no "..", no NUL or other control character, and short enough for the file system.
bool isSafeFileName(std::string_view name);

}  // namespace brevalon
