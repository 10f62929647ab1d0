#pragma once

#include <string>
#include <vector>

#include "themes/builtin/base_themes_table.h"

namespace brevalon {

class Settings;

// A built-in base theme: a light and a dark palette the board page knows by name. The
// colours here only draw the gallery's cards; the page derives its palette from the same
// colours (both sides are made from src/core/themes/base_themes.json).
struct BaseTheme {
    std::string id;  // a random UUID made with the table; identifies the card, never stored
    std::string name;
    std::string desc;
    std::string lightBG;  // RRGGBB, no "#"
    std::string lightAccent;
    std::string darkBG;
    std::string darkAccent;
    bool premium = false;

    bool operator==(const BaseTheme&) const = default;

    // The twelve built-in themes in gallery order, built on first use.
    static const std::vector<BaseTheme>& all();
};

// The chosen base theme's name, under "qz.activeTheme"; "石墨" until one is chosen.
namespace ActiveBaseTheme {
inline constexpr const char* key = "qz.activeTheme";
inline constexpr const char* defaultName = generated::defaultBaseTheme;
std::string read(const Settings& settings);
void write(Settings& settings, const std::string& name);
}  // namespace ActiveBaseTheme

// The script that tells the page to switch to a base theme, posted as "applyThemeByName".
// The name goes in unescaped: every built-in name is free of quotes and backslashes.
std::string applyThemeByNameScript(const std::string& name);

}  // namespace brevalon
