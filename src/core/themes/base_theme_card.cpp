/*
 * Turns a base theme's hex colour texts into the RGB values of a gallery card. body() passes each
 * text through colorFromHex, which answers nothing for text it cannot read, and then puts in the
 * fallback for that role, so a bad colour does not stop the card from being built.
 */
#include "themes/base_theme_card.h"

#include <string>

namespace brevalon {

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

}  // namespace

std::optional<ui::Rgb> BaseThemeCard::colorFromHex(std::string_view text) {
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    std::string digits;
    for (char c : text)
        if (c != '#') digits.push_back(c);
    // Counted after every "#" is dropped, wherever it stood: "#1A2B3C" passes, while the short
    // form "#abc" leaves three digits and gives no colour.
    if (digits.size() != 6) return std::nullopt;
    int channel[3];
    for (int i = 0; i < 3; ++i) {
        int high = hexValue(digits[2 * i]), low = hexValue(digits[2 * i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        // Two digits give 0 to 255, so the narrowing casts below lose nothing: "2B" is 2 * 16 + 11
        // = 43.
        channel[i] = high * 16 + low;
    }
    return ui::Rgb{static_cast<std::uint8_t>(channel[0]), static_cast<std::uint8_t>(channel[1]),
                   static_cast<std::uint8_t>(channel[2])};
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
