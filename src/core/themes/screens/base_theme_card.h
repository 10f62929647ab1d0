#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include "themes/builtin/base_theme.h"
#include "ui/node.h"

namespace brevalon {

// One base theme in the gallery's grid: its two backgrounds side by side with the two
// accents over them, the name and description, "PREMIUM" for premium themes, and the
// checkmark with a teal outline when selected.
struct BaseThemeCard {
    // Colours that do not parse are drawn in these instead.
    static constexpr ui::Rgb fallbackLightBG{142, 142, 147};  // gray
    static constexpr ui::Rgb fallbackDarkBG{0, 0, 0};         // black
    static constexpr ui::Rgb fallbackAccent{0, 122, 255};     // blue

    BaseTheme theme;
    bool selected = false;
    std::function<void()> action;

    ui::Card body() const;

    // The native chrome's hex colour rule (AppTheme::colorFromHex), in the tree's colour type.
    static std::optional<ui::Rgb> colorFromHex(std::string_view text);
};

}  // namespace brevalon
