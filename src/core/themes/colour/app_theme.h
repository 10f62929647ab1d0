#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/color.h"
#include "base/lifetime.h"
#include "base/observable.h"

namespace brevalon {

class AccentSink;
class MainQueue;
class Settings;
struct ThemePack;

// The native chrome's accent colour and the name of the theme in force, both taken from the
// active theme pack and kept across restarts. Base themes restyle only the page and never
// come here. Main thread only; the push to the chrome is one hop later on the main queue.
class AppTheme : public Observable {
public:
    static constexpr const char* kName = "app.theme.name";
    static constexpr const char* kAccent = "app.theme.accent";
    static constexpr Color initialAccent{0.23, 0.44, 0.88};
    static constexpr const char* initialThemeName = "石墨";

    // sink may be null (no chrome to tint).
    AppTheme(Settings& settings, MainQueue& queue, AccentSink* sink);

    const Color& accent() const { return m_accent; }
    const std::string& themeName() const { return m_themeName; }

    // Takes the pack's name and, when its light "--blue" reads as a colour, its accent.
    void apply(const ThemePack& pack);
    // Pushes accent to the chrome now.
    void applyAppearance();

    // Six hex digits RRGGBB after trimming and dropping every "#"; "0x" allowed; reading
    // stops at the first non-digit, and no digit at all gives no colour.
    static std::optional<Color> colorFromHex(std::string_view text);

private:
    void queueAppearance();

    Settings& m_settings;
    MainQueue& m_queue;
    AccentSink* m_sink;
    Color m_accent = initialAccent;
    std::string m_themeName = initialThemeName;
    Lifetime m_lifetime;  // for queued pushes
};

}  // namespace brevalon
