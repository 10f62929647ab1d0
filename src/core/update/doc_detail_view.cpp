/*
 * Lays out one document as a scrolling page of title, update date, divider and body text, taken
 * from the entry the view holds; the title also names the page.
 */
#include "update/doc_detail_view.h"

namespace brevalon {

ui::Node DocDetailView::body() {
    ui::Column column{.spacing = 14, .padding = 22, .scrolls = true};
    column.children.push_back(ui::Text{m_doc.title, {.font = ui::Font::title2, .weight = ui::Weight::bold}});
    column.children.push_back(
        ui::Text{"更新于 " + m_doc.updated, {.font = ui::Font::caption, .tint = ui::Tint::secondary}});
    column.children.push_back(ui::Divider{});
    column.children.push_back(ui::Text{m_doc.body, {.font = ui::Font::body}});
    return ui::Page{.title = m_doc.title, .content = {std::move(column)}};
}

}  // namespace brevalon
