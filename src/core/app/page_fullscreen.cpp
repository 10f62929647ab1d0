#include "app/page_fullscreen.h"

#include <variant>

#include "app/root_model.h"
#include "board/current_board.h"
#include "board/page_messages.h"

namespace brevalon {

PageFullscreen::PageFullscreen(RootModel& model, CurrentBoard& board, PageMessages& messages)
    : m_model(model), m_board(board) {
    m_modelChanges = m_model.subscribe([this] { modelChanged(); });
    m_pageReady = messages.listen([this](const PageMessage& message) {
        bool ready = std::holds_alternative<page::Ready>(message) || std::holds_alternative<page::ConfigReady>(message);
        if (ready && m_model.fullscreen()) m_board.evaluate(script(true));
    });
}

std::string PageFullscreen::script(bool on) {
    return std::string("window.__brevalon && window.__brevalon.setFullscreen && window.__brevalon.setFullscreen(") +
           (on ? "true" : "false") + ");";
}

// The model publishes for every change of its state (tab, sheets, packages): the page hears
// only of full-screen mode, and once per change.
void PageFullscreen::modelChanged() {
    if (m_model.fullscreen() == m_told) return;
    m_told = m_model.fullscreen();
    m_board.evaluate(script(m_told));
}

}  // namespace brevalon
