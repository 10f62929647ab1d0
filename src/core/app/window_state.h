#pragma once

#include <optional>

namespace brevalon {

class Settings;

struct WindowSize {
    int width = 0;
    int height = 0;
    bool operator==(const WindowSize&) const = default;
};

// The main window's size and maximized state, kept across starts as desktop apps keep them.
// The size is the one the window has when it is not maximized, so leaving the maximized state
// gives the user back the window they had. Read from the settings file, which is outside input:
// a size that is not two whole numbers within the window's limits reads as none.
class WindowState {
public:
    // The window's smallest usable size.
    static constexpr WindowSize minimum{360, 480};
    // A phone's portrait window: the default where the screen is no larger than a phone's.
    static constexpr WindowSize phone{400, 760};
    // The default on a larger screen, kept within it.
    static constexpr WindowSize desktop{1000, 760};
    // A screen narrower than this (in logical pixels) is a phone's.
    static constexpr int phoneScreenWidth = 720;

    explicit WindowState(Settings& settings);

    // The size to open at on a screen of this size (none: not known): the remembered one, else
    // the default for the screen; never larger than the screen, never below the minimum.
    WindowSize openingSize(std::optional<WindowSize> screen) const;
    bool maximized() const;

    // Writes only what changed: a window closed as it opened costs no write.
    void remember(WindowSize size, bool maximized);

    static constexpr const char* sizeKey = "windowSize";
    static constexpr const char* maximizedKey = "windowMaximized";

private:
    std::optional<WindowSize> rememberedSize() const;

    Settings& m_settings;
};

}  // namespace brevalon
