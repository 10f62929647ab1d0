/*
 * Keeps the accent colour and theme name in step between memory, the settings and the chrome. The
 * constructor restores both from the settings and apply() takes new ones from a pack; each ends by
 * queueing applyAppearance(). That push reads m_accent when it runs, so it carries the latest
 * colour.
 */
#include "themes/colour/app_theme.h"

#include <cstdint>

#include "base/text.h"
#include "platform/accent_sink.h"
#include "platform/main_queue.h"
#include "platform/settings.h"
#include "themes/pack/theme_pack.h"

namespace brevalon {

namespace {

// Reads like a hexadecimal number scanner: "0x"/"0X" is a prefix only when a digit follows
// it (otherwise the "0" alone is the number), then the longest run of digits.
std::optional<std::uint32_t> scanHex(std::string_view text) {
    // The size test comes first so that text[2] exists; a bare "0x" therefore reads as the number
    // 0.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X') && hexDigitValue(text[2]) >= 0)
        text.remove_prefix(2);
    std::uint32_t value = 0;
    std::size_t digits = 0;
    for (char c : text) {
        int v = hexDigitValue(c);
        if (v < 0) break;
        value = value * 16 + static_cast<std::uint32_t>(v);
        ++digits;
    }
    if (digits == 0) return std::nullopt;
    return value;
}

}  // namespace

AppTheme::AppTheme(Settings& settings, MainQueue& queue, AccentSink* sink)
    : m_settings(settings), m_queue(queue), m_sink(sink) {
    if (auto name = m_settings.text(kName)) m_themeName = *name;
    // A stored accent that does not read as a colour leaves initialAccent in place.
    if (auto hex = m_settings.text(kAccent))
        if (auto color = colorFromHex(*hex)) m_accent = *color;
    queueAppearance();
}

void AppTheme::apply(const ThemePack& pack) {
    m_themeName = pack.name;
    if (auto blue = pack.light.find("--blue"); blue != pack.light.end()) {
        if (auto color = colorFromHex(blue->second)) {
            m_accent = *color;
            // Saved only once it has parsed, and as the pack's own text, so the constructor can
            // read it back with the same colorFromHex.
            m_settings.setValue(kAccent, blue->second);
        }
    }
    m_settings.setValue(kName, pack.name);
    publish();
    queueAppearance();
}

void AppTheme::applyAppearance() {
    if (m_sink) m_sink->setAccent(m_accent);
}

void AppTheme::queueAppearance() {
    m_queue.post(m_lifetime.guard([this] { applyAppearance(); }));
}

std::optional<Color> AppTheme::colorFromHex(std::string_view text) {
    std::string digits;
    for (char c : trimWhitespaceAndNewlines(text))
        if (c != '#') digits += c;
    if (scalarCount(digits) != 6) return std::nullopt;
    auto value = scanHex(digits);
    if (!value) return std::nullopt;
    // A short number fills the low bytes: "0x12AB" has six characters and scans to 0x12AB, giving
    // red 0, green 0x12 and blue 0xAB.
    return Color{((*value >> 16) & 0xff) / 255.0, ((*value >> 8) & 0xff) / 255.0, (*value & 0xff) / 255.0};
}

}  // namespace brevalon
