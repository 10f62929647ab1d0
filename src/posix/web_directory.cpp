/*
 * Chooses between installed data and the build's own by where the running executable lies, looking
 * again on each call. installedDataDirectory uses the path found beside the executable,
 * builtInWebDirectory only the fact that there is one.
 */
#include "posix/web_directory.h"

#include <optional>
#include <system_error>
#include "build_paths.h"

namespace brevalon {

namespace {

// <prefix>/share/brevalon of the running executable when it is <prefix>/bin/<name> and that
// directory exists.
std::optional<std::filesystem::path> dataDirectoryBesideExecutable() {
    std::error_code ec;
    auto executable = std::filesystem::read_symlink("/proc/self/exe", ec);
    // /opt/x/bin/app leads to /opt/x/share/brevalon, while /src/build/app stops here.
    if (ec || executable.parent_path().filename() != "bin") return std::nullopt;
    auto data = executable.parent_path().parent_path() / "share" / "brevalon";
    if (!std::filesystem::is_directory(data, ec)) return std::nullopt;
    return data;
}

}  // namespace

std::filesystem::path installedDataDirectory() {
    if (auto beside = dataDirectoryBesideExecutable()) return *beside;
    return BREVALON_INSTALLED_DATA_DIR;
}

std::filesystem::path builtInWebDirectory() {
    std::error_code ec;
    const std::filesystem::path source = BREVALON_SOURCE_WEB_DIR;
    // Without board.html in the source tree, the configured data directory is used.
    if (dataDirectoryBesideExecutable() || !std::filesystem::exists(source / "board.html", ec))
        return installedDataDirectory() / "web";
    return source;
}

}  // namespace brevalon
