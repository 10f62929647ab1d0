/*
 * Picks the directory of the board page by looking at where the running executable lies.
 */
#include "posix/web_directory.h"

#include <system_error>

namespace brevalon {

std::filesystem::path builtInWebDirectory() {
    const std::filesystem::path installed = std::filesystem::path(BREVALON_INSTALLED_DATA_DIR) / "web";
    std::error_code ec;
    auto executable = std::filesystem::read_symlink("/proc/self/exe", ec);
    // Two levels up: a data directory /usr/share/app gives the prefix /usr, so the installed
    // executable is expected in /usr/bin.
    auto prefix = std::filesystem::path(BREVALON_INSTALLED_DATA_DIR).parent_path().parent_path();
    bool runningInstalled = !ec && executable.parent_path() == prefix / "bin";
    if (runningInstalled || !std::filesystem::exists(std::filesystem::path(BREVALON_SOURCE_WEB_DIR) / "board.html", ec))
        return installed;
    return BREVALON_SOURCE_WEB_DIR;
}

}  // namespace brevalon
