/*
 * Turns a board URL into a file path by comparing canonical paths, so links and dot segments are
 * resolved before the containment test.
 */
#include "posix/board_file.h"

#include <system_error>

#include "board/board_url.h"

namespace brevalon {

std::optional<std::filesystem::path> resolveBoardFile(const std::filesystem::path& directory, std::string_view url) {
    auto name = BoardUrl::fileName(url);
    if (!name) return std::nullopt;
    std::error_code ec;
    auto root = std::filesystem::canonical(directory, ec);
    if (ec) return std::nullopt;
    auto target = std::filesystem::canonical(root / *name, ec);
    // With root /w, /w/a.js passes; /w/sub/a.js does not.
    if (ec || target.parent_path() != root) return std::nullopt;
    if (!std::filesystem::is_regular_file(target, ec)) return std::nullopt;
    return target;
}

}  // namespace brevalon
