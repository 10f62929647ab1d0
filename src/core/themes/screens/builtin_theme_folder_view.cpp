/*
 * Shows the built-in themes as cards and passes a tap on through two routes: the shared
 * activeTheme state, whose subscribers redraw, and a notification carrying a script for the page.
 */
#include "themes/screens/builtin_theme_folder_view.h"

#include <utility>

#include "base/notification_center.h"
#include "themes/builtin/base_theme.h"
#include "themes/screens/base_theme_card.h"

namespace brevalon {

BuiltinThemeFolderView::BuiltinThemeFolderView(std::shared_ptr<ui::State<std::string>> activeTheme,
                                               NotificationCenter& center)
    : m_activeTheme(std::move(activeTheme)), m_center(center) {
    m_themeChanges = m_activeTheme->subscribe([this] { publish(); });
}

ui::Node BuiltinThemeFolderView::body() {
    ui::Grid grid{.minColumnWidth = minColumnWidth, .spacing = spacing, .padding = 16};
    for (const BaseTheme& theme : BaseTheme::all()) {
        // The action keeps its own copy of the name, since it runs long after this loop has ended.
        BaseThemeCard card{theme, theme.name == m_activeTheme->get(), [this, name = theme.name] { choose(name); }};
        grid.cards.push_back(card.body());
    }
    return ui::Page{.title = "内置主题", .content = {std::move(grid)}};
}

void BuiltinThemeFolderView::choose(const std::string& name) {
    // A premium theme is chosen like any other; the library's active pack is left alone.
    m_activeTheme->set(name);
    // Posted even when the name was already active and set() published nothing, so tapping the
    // checked card sends the script again.
    m_center.post(notifications::applyThemeByName, applyThemeByNameScript(name));
}

}  // namespace brevalon
