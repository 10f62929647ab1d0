#include "ui/sheet_slot.h"

#include <utility>

namespace brevalon::ui {

SheetSlot::SheetSlot(Flag flag, Factory make) : m_flag(std::move(flag)), m_make(std::move(make)) {
    if (m_flag->get()) m_rise = 1;
    m_rises = m_flag->subscribe([this] {
        if (m_flag->get()) ++m_rise;
    });
}

std::optional<Sheet> SheetSlot::sheet() {
    // The old screen is let go here, never inside the flag's change: the change may come
    // from that very screen's button, whose action is still running.
    if (!m_flag->get()) {
        m_screen.reset();
        return std::nullopt;
    }
    if (!m_screen || m_screenRise != m_rise) {
        std::weak_ptr<State<bool>> flag = m_flag;
        m_screen = m_make([flag] {
            if (auto f = flag.lock()) f->set(false);
        });
        m_screenRise = m_rise;
    }
    std::weak_ptr<State<bool>> flag = m_flag;
    return Sheet{m_screen, [flag] {
                     if (auto f = flag.lock()) f->set(false);
                 }};
}

}  // namespace brevalon::ui
