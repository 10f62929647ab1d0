/*
 * Finds the icon file for "BrandIcon" in two directories, tried in order; another name, or no file
 * in either, gives nullopt.
 */
#include "gtk/render/asset_images.h"

#include <system_error>

#include "build_paths.h"
#include "posix/web_directory.h"

namespace brevalon::gtk {

std::optional<std::filesystem::path> assetFile(std::string_view asset) {
    if (asset != "BrandIcon") return std::nullopt;
    const char* name = "com.brevalon.Brevalon.svg";
    for (std::filesystem::path directory : {installedDataDirectory().parent_path() / "icons/hicolor/scalable/apps",
                                            std::filesystem::path(BREVALON_SOURCE_WEB_DIR) / "../packaging/icons"}) {
        std::error_code error;
        // With the error_code overload an unreadable directory counts as a miss instead of
        // throwing.
        if (std::filesystem::is_regular_file(directory / name, error)) return directory / name;
    }
    return std::nullopt;
}

}  // namespace brevalon::gtk
