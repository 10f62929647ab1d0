#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace brevalon::gtk {

// The file of a bundled image by asset name ("BrandIcon" is the app icon): the installed
// copy when there is one, else the source tree's, so a build runs without installing.
std::optional<std::filesystem::path> assetFile(std::string_view asset);

}  // namespace brevalon::gtk
