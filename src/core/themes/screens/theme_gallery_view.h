#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "ui/screen.h"

namespace brevalon {

class NotificationCenter;
class Settings;

// "主题": the theme gallery, the root of its tab. One row leads to the built-in base themes,
// showing the chosen one; one leads to the imported packs of the theme library.
class ThemeGalleryView : public ui::Screen {
public:
    // What the gallery needs of the theme library for its "补充包" row; composition fills
    // it. Without one the row is left out.
    struct ImportedFolder {
        Observable* library = nullptr;  // publishes when the packs change
        std::function<std::size_t()> packCount;
        std::function<std::shared_ptr<ui::Screen>()> open;  // the pack list
    };

    ThemeGalleryView(Settings& settings, NotificationCenter& center, std::optional<ImportedFolder> imported = {});

    // The chosen base theme's name; setting it stores it under "qz.activeTheme".
    const std::shared_ptr<ui::State<std::string>>& activeTheme() const { return m_activeTheme; }

    ui::Node body() override;

private:
    Settings& m_settings;
    NotificationCenter& m_center;
    std::optional<ImportedFolder> m_imported;
    std::shared_ptr<ui::State<std::string>> m_activeTheme;
    Subscription m_themeChanges;
    Subscription m_libraryChanges;
};

}  // namespace brevalon
