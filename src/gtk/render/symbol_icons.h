#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace brevalon::gtk {

// The one table from the system symbol names screens use ("doc.text") to icons of the
// Adwaita theme. Unknown names get a neutral icon rather than nothing, so a missing entry
// shows up as a wrong picture, not as a hole in the layout.
std::string iconForSymbol(std::string_view symbol);

const std::vector<std::pair<std::string_view, std::string_view>>& symbolIconTable();

}  // namespace brevalon::gtk
