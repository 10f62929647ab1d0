/*
 * Keeps the window's size as one text, such as "1000x760", and its maximized state as a separate
 * setting. Reading checks the text strictly, and opening fits the result to the screen.
 */
#include "app/window_state.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "platform/settings.h"

namespace brevalon {

namespace {

// No screen is larger; a value beyond it is a damaged file, not a window.
constexpr int largestSide = 16384;

// The whole text must be a number: "760x2" stops at the x and fails, as do an empty text and one
// too big for int.
std::optional<int> side(const std::string& text, int least) {
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    if (value < least || value > largestSide) return std::nullopt;
    return value;
}

std::string encoded(WindowSize size) {
    return std::to_string(size.width) + "x" + std::to_string(size.height);
}

}  // namespace

WindowState::WindowState(Settings& settings) : m_settings(settings) {}

std::optional<WindowSize> WindowState::rememberedSize() const {
    auto text = m_settings.text(sizeKey);
    if (!text) return std::nullopt;
    auto cross = text->find('x');
    if (cross == std::string::npos) return std::nullopt;
    auto width = side(text->substr(0, cross), minimum.width);
    auto height = side(text->substr(cross + 1), minimum.height);
    if (!width || !height) return std::nullopt;
    return WindowSize{*width, *height};
}

// The minimum is applied last and wins over the screen: with nothing remembered, an 800x600 screen
// turns 1000x760 into 800x600, but a 300x400 one ends at 360x480.
WindowSize WindowState::openingSize(std::optional<WindowSize> screen) const {
    WindowSize size = rememberedSize().value_or(screen && screen->width >= phoneScreenWidth ? desktop : phone);
    if (screen && screen->width > 0 && screen->height > 0) {
        size.width = std::min(size.width, screen->width);
        size.height = std::min(size.height, screen->height);
    }
    size.width = std::max(size.width, minimum.width);
    size.height = std::max(size.height, minimum.height);
    return size;
}

bool WindowState::maximized() const {
    return m_settings.boolean(maximizedKey).value_or(false);
}

// A size below the minimum is not stored, though the maximized state still is. An unset state
// differs from false, so the first call writes it.
void WindowState::remember(WindowSize size, bool maximized) {
    if (size.width >= minimum.width && size.height >= minimum.height && rememberedSize() != size)
        m_settings.setValue(sizeKey, encoded(size));
    if (m_settings.boolean(maximizedKey) != maximized) m_settings.setValue(maximizedKey, maximized);
}

}  // namespace brevalon
