/*
 * Turns one base theme into a gallery card, converting its hex colours to 8-bit RGB and replacing
 * each one that does not parse on its own, so one bad colour leaves the others intact.
 */
#include "themes/screens/base_theme_card.h"

#include <cmath>
#include <string>

#include "themes/colour/app_theme.h"

namespace brevalon {

namespace {

// Expects 0 to 1 and rounds to the nearest step: 0.5 gives 127.5, which becomes 128.
std::uint8_t channel(double value) {
    return static_cast<std::uint8_t>(std::lround(value * 255.0));
}

}  // namespace

std::optional<ui::Rgb> BaseThemeCard::colorFromHex(std::string_view text) {
    auto color = AppTheme::colorFromHex(text);
    if (!color) return std::nullopt;
    return ui::Rgb{channel(color->red), channel(color->green), channel(color->blue)};
}

ui::Card BaseThemeCard::body() const {
    auto color = [](const std::string& hex, ui::Rgb fallback) { return colorFromHex(hex).value_or(fallback); };
    ui::Card card{.title = theme.name,
                  .subtitle = theme.desc,
                  .bands = {color(theme.lightBG, fallbackLightBG), color(theme.darkBG, fallbackDarkBG)},
                  .dots = {color(theme.lightAccent, fallbackAccent), color(theme.darkAccent, fallbackAccent)},
                  .selected = selected,
                  .action = action};
    if (theme.premium) card.badge = ui::Badge{"PREMIUM"};
    return card;
}

}  // namespace brevalon
