#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <memory>

#include "ui/screen.h"

namespace brevalon::gtk {

// A sheet: a modal window over the presenting window with the sheet's screen as the root
// of a navigation stack of its own. Closing it by the user (the window's close button,
// Escape) calls dismissed; the presenter closing it (the sheet's flag fell) does not.
// A medium sheet is about half as high as a full one.
class SheetWindow {
public:
    SheetWindow(GtkWindow* parent, std::shared_ptr<ui::Screen> screen, std::function<void()> dismissed,
                bool medium = false);
    ~SheetWindow();  // closes the window if it is still open
    SheetWindow(const SheetWindow&) = delete;
    SheetWindow& operator=(const SheetWindow&) = delete;

    const std::shared_ptr<ui::Screen>& screen() const { return m_screen; }
    bool closed() const { return *m_closed; }
    GtkWindow* window() const { return m_window; }

private:
    std::shared_ptr<ui::Screen> m_screen;
    GtkWindow* m_window;
    std::shared_ptr<bool> m_closed = std::make_shared<bool>(false);
    std::shared_ptr<bool> m_destroyed = std::make_shared<bool>(false);  // also with its parent
};

}  // namespace brevalon::gtk
