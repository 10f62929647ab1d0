#pragma once

#include <filesystem>

namespace brevalon {

// The directory of the built-in board page (board.html and config.json): the installed data
// directory when this executable is the installed one, else the source tree's web/ directory,
// so a build runs with the page it was built beside.
std::filesystem::path builtInWebDirectory();

}  // namespace brevalon
