/*
 * Builds a fixed page from one section of two rows that carry no action. The text is plain
 * literals, so a change to how themes are accepted has to be repeated here by hand.
 */
#include "settings/about_view.h"

namespace brevalon {

ui::Node AboutView::body() {
    ui::Section section{.header = "安全",
                        .footer = "外部主题无法直接注入；所有主题必须经「绘岚 Skeinfold」签发并通过专用桥导入。"};
    section.rows.push_back(ui::Row{.title = "主题桥：仅接受绘岚签发",
                                   .titleStyle = {.tint = ui::Tint::teal},
                                   .leading = ui::Symbol{.name = "checkmark.seal.fill", .tint = ui::Tint::teal}});
    section.rows.push_back(
        ui::Row{.title = "HMAC 签名 · 防重放 · 防篡改", .leading = ui::Symbol{.name = "shield.lefthalf.filled"}});
    return ui::Page{.title = "关于与安全", .content = {ui::List{.sections = {std::move(section)}}}};
}

}  // namespace brevalon
