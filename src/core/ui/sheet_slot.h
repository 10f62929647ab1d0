#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "ui/node.h"
#include "ui/screen.h"

namespace brevalon::ui {

// Presents a sheet while a flag is up, with a fresh screen each time the flag rises (so
// its fields start empty), and lowers the flag when the user dismisses the sheet. The
// factory gets the dismiss action the sheet's own buttons call. Owned by the presenting
// screen; its owner rebuilds on the flag's changes.
class SheetSlot {
public:
    using Factory = std::function<std::shared_ptr<Screen>(std::function<void()> dismiss)>;

    SheetSlot(Flag flag, Factory make);
    SheetSlot(const SheetSlot&) = delete;  // its subscription refers to this slot
    SheetSlot& operator=(const SheetSlot&) = delete;

    // For the presenter's body(): the sheet while the flag is up, nothing otherwise.
    std::optional<Sheet> sheet();

private:
    Flag m_flag;
    Factory m_make;
    Subscription m_rises;
    long m_rise = 0;         // counts the flag's rises
    long m_screenRise = -1;  // the rise m_screen was made for
    std::shared_ptr<Screen> m_screen;
};

}  // namespace brevalon::ui
