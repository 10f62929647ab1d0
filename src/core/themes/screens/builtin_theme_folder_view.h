#pragma once

#include <string>

#include "ui/screen.h"

namespace brevalon {

class NotificationCenter;

// "内置主题": the grid of base-theme cards. A tap chooses the theme (through the gallery's
// activeTheme, which stores it) and tells the page by name.
class BuiltinThemeFolderView : public ui::Screen {
public:
    static constexpr int minColumnWidth = 140;
    static constexpr int spacing = 12;

    BuiltinThemeFolderView(std::shared_ptr<ui::State<std::string>> activeTheme, NotificationCenter& center);

    ui::Node body() override;
    void choose(const std::string& name);

private:
    std::shared_ptr<ui::State<std::string>> m_activeTheme;
    NotificationCenter& m_center;
    Subscription m_themeChanges;
};

}  // namespace brevalon
