#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace brevalon {

// The file to serve for a board URL (see BoardUrl::fileName): a regular file directly inside
// directory, symlinks followed only while they stay inside it. Nothing otherwise.
std::optional<std::filesystem::path> resolveBoardFile(const std::filesystem::path& directory, std::string_view url);

}  // namespace brevalon
