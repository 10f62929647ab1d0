#pragma once

#include <filesystem>

namespace brevalon {

// The installed data directory (<prefix>/share/brevalon) of this executable. An executable in
// <prefix>/bin finds it beside itself, wherever the prefix was put (a package unpacked into
// any directory still finds its own data); otherwise the prefix the build was configured with.
std::filesystem::path installedDataDirectory();

// The directory of the built-in board page (board.html and config.json): the installed data
// directory's web/ when this executable is an installed one, else the source tree's web/
// directory, so a build runs with the page it was built beside.
std::filesystem::path builtInWebDirectory();

}  // namespace brevalon
