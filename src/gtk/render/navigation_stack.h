#pragma once

#include <gtk/gtk.h>

#include <memory>
#include <vector>

#include "ui/screen.h"

namespace brevalon::gtk {

class PageView;

// A stack of pages: the root screen, and the screens pushed from it by navigation links.
// Pushing slides the new page in and calls its onAppear; going back slides it out and calls
// onAppear on the page below. The stack lives as long as its widget.
class NavigationStack {
public:
    // The stack's widget, owning the stack. inSheet: its pages sit in a sheet's window.
    static GtkWidget* create(std::shared_ptr<ui::Screen> root, bool inSheet);
    // The stack a widget made by create() owns; nullptr for any other widget.
    static NavigationStack* of(GtkWidget* widget);

    ~NavigationStack();
    NavigationStack(const NavigationStack&) = delete;
    NavigationStack& operator=(const NavigationStack&) = delete;

    void push(std::shared_ptr<ui::Screen> screen);
    void pop();
    std::size_t depth() const { return m_pages.size(); }
    std::shared_ptr<ui::Screen> top() const;

private:
    explicit NavigationStack(bool inSheet);
    void dropLeaving();

    GtkWidget* m_stack;  // not owned: the stack is owned by it
    bool m_inSheet;
    gulong m_transitionHandler = 0;
    std::vector<std::unique_ptr<PageView>> m_pages;
    std::vector<GtkWidget*> m_leaving;  // popped pages' widgets, held until their slide ends
};

}  // namespace brevalon::gtk
