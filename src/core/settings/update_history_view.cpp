/*
 * Turns the engine's release history into a list, one row per entry in the engine's order, or a
 * single placeholder line when there is none. Engine notices are passed on through publish(), and
 * the toolbar button calls the dismiss callback given at construction.
 */
#include "settings/update_history_view.h"

#include <utility>

#include "update/hot_update.h"

namespace brevalon {

namespace {

bool isAsciiLetterOrDigit(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

ui::Row entryRow(const ReleaseEntry& entry) {
    ui::Row row{.title = "v" + entry.version, .titleStyle = {.font = ui::Font::headline}, .id = entry.version};
    if (entry.channel) row.titleBadge = ui::Badge{UpdateHistoryView::capitalized(*entry.channel)};
    // Notes are a line of their own even when empty, so every entry has the same shape.
    row.details.push_back(ui::Text{entry.notes, {.font = ui::Font::subheadline, .tint = ui::Tint::secondary}});
    if (!entry.date.empty())
        row.details.push_back(ui::Text{entry.date, {.font = ui::Font::caption2, .tint = ui::Tint::tertiary}});
    return row;
}

}  // namespace

// dismiss must hold a callable, as an empty std::function throws when the toolbar button calls it.
UpdateHistoryView::UpdateHistoryView(HotUpdate& hot, std::function<void()> dismiss)
    : m_hot(hot), m_dismiss(std::move(dismiss)) {
    m_engineChanges = m_hot.subscribe([this] { publish(); });
}

// Works byte by byte, with wordStart telling whether the next letter begins a word. "beta-2X"
// becomes "Beta-2x": the hyphen starts a new word, the digit takes that start, and the X is
// lowered.
std::string UpdateHistoryView::capitalized(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    bool wordStart = true;
    for (char c : text) {
        if (c >= 'A' && c <= 'Z' && !wordStart)
            c = static_cast<char>(c - 'A' + 'a');
        else if (c >= 'a' && c <= 'z' && wordStart)
            c = static_cast<char>(c - 'a' + 'A');
        // Bytes of other scripts end no word, as letters of them would not.
        wordStart = !isAsciiLetterOrDigit(c) && static_cast<unsigned char>(c) < 0x80;
        out.push_back(c);
    }
    return out;
}

ui::Node UpdateHistoryView::body() {
    ui::Section section;
    if (m_hot.history().empty()) section.rows.push_back(ui::Text{"暂无更新记录", {.tint = ui::Tint::secondary}});
    for (const ReleaseEntry& entry : m_hot.history()) section.rows.push_back(entryRow(entry));

    return ui::Page{.title = "更新日志",
                    .stackRoot = true,
                    .content = {ui::List{.sections = {std::move(section)}}},
                    .toolbar = {ui::Button{.label = "完成", .action = [this] { m_dismiss(); }}}};
}

}  // namespace brevalon
