/*
 * Builds the gallery's root page and owns the active base theme state that the built-in theme
 * screen shares. A choice made there comes back through the subscription, which stores it in the
 * settings and then redraws this page. The imported packs are reached only through the callbacks
 * in ImportedFolder.
 */
#include "themes/screens/theme_gallery_view.h"

#include <utility>

#include "themes/builtin/base_theme.h"
#include "themes/screens/builtin_theme_folder_view.h"

namespace brevalon {

namespace {

ui::Row folderRow(const char* symbol, ui::Tint tint, const char* title, std::string count) {
    return ui::Row{.title = title,
                   .titleStyle = {.font = ui::Font::headline},
                   .details = {ui::Text{std::move(count), {.font = ui::Font::caption, .tint = ui::Tint::secondary}}},
                   .leading = ui::Symbol{.name = symbol, .tint = tint, .tile = true}};
}

}  // namespace

ThemeGalleryView::ThemeGalleryView(Settings& settings, NotificationCenter& center,
                                   std::optional<ImportedFolder> imported)
    : m_settings(settings),
      m_center(center),
      m_imported(std::move(imported)),
      m_activeTheme(ui::State<std::string>::make(ActiveBaseTheme::read(settings))) {
    // Subscribed after the state took its initial value from the settings, so loading does not
    // write it back. The write comes before publish(), so whoever redraws finds the new name
    // already stored.
    m_themeChanges = m_activeTheme->subscribe([this] {
        ActiveBaseTheme::write(m_settings, m_activeTheme->get());
        publish();
    });
    // With a null library the row still appears, but pack changes do not redraw it.
    if (m_imported && m_imported->library) m_libraryChanges = m_imported->library->subscribe([this] { publish(); });
}

ui::Node ThemeGalleryView::body() {
    ui::Row builtin = folderRow("square.grid.2x2.fill", ui::Tint::teal, "内置主题",
                                std::to_string(BaseTheme::all().size()) + " 套 · 明暗双形态");
    builtin.trailing = ui::Text{m_activeTheme->get(), {.font = ui::Font::caption, .tint = ui::Tint::teal}};
    // The link's closure captures the shared state and a pointer to the center instead of this
    // screen. The state is kept alive by the closure; the center must outlive it.
    auto activeTheme = m_activeTheme;
    NotificationCenter* center = &m_center;
    ui::List list;
    list.sections.push_back(
        ui::Section{.header = "基础", .rows = {ui::NavigationLink{std::move(builtin), [activeTheme, center] {
                                                                      return std::make_shared<BuiltinThemeFolderView>(
                                                                          activeTheme, *center);
                                                                  }}}});

    // packCount is called on every rebuild without a check for emptiness, so it must be set
    // whenever a folder is given.
    if (m_imported) {
        ui::Row imported = folderRow("folder.fill", ui::Tint::purple, "绘岚补充包",
                                     std::to_string(m_imported->packCount()) + " 个主题");
        list.sections.push_back(
            ui::Section{.header = "补充包", .rows = {ui::NavigationLink{std::move(imported), m_imported->open}}});
    }

    return ui::Page{
        .title = "主题", .titleDisplay = ui::TitleDisplay::large, .stackRoot = true, .content = {std::move(list)}};
}

}  // namespace brevalon
