/*
 * Builds the sheet's node tree from two strings fixed at construction and leaves the closing to a
 * callback. Each call of body() makes a new tree, takes its second line from subtitle() and adds
 * the notes box only when there are notes. The screen holds no open or closed state itself.
 */
#include "app/update_sheet.h"

#include <utility>

namespace brevalon {

UpdateSheet::UpdateSheet(std::string version, std::string notes, std::function<void()> dismiss)
    : m_version(std::move(version)), m_notes(std::move(notes)), m_dismiss(std::move(dismiss)) {}

std::string UpdateSheet::subtitle(const std::string& version) {
    const std::string settled = "界面已自动生效，无需重装";
    return version.empty() ? settled : "v" + version + " · " + settled;
}

ui::Node UpdateSheet::body() {
    ui::Column column{.spacing = 20, .padding = 26, .align = ui::Align::center};
    column.children.push_back(ui::Symbol{
        .name = "arrow.down.circle.dotted", .tint = ui::Tint::teal, .size = 36, .tile = true, .round = true});
    column.children.push_back(ui::Column{
        .children = {ui::Text{"已更新到最新版本", {.font = ui::Font::title2, .weight = ui::Weight::bold}, true},
                     ui::Text{subtitle(m_version), {.font = ui::Font::subheadline, .tint = ui::Tint::secondary}, true}},
        .spacing = 6,
        .align = ui::Align::center});
    // Empty notes drop the heading together with the box, so no empty frame is shown.
    if (!m_notes.empty())
        column.children.push_back(ui::Column{
            .children = {ui::Text{
                             "本次更新",
                             {.font = ui::Font::caption, .tint = ui::Tint::secondary, .weight = ui::Weight::semibold}},
                         ui::Text{m_notes}},
            .spacing = 8,
            .padding = 16,
            .boxed = true});
    // The action captures this, so the screen must outlive the page it returns.
    column.children.push_back(
        ui::Button{.label = "好", .bordered = true, .prominent = true, .tint = ui::Tint::teal, .action = [this] {
                       // Calling an empty std::function throws, so a missing callback is skipped
                       // here.
                       if (m_dismiss) m_dismiss();
                   }});
    return ui::Page{.title = "", .stackRoot = true, .content = {std::move(column)}};
}

}  // namespace brevalon
