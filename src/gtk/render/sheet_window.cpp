/*
 * Shows a screen in a modal window and tracks how that window ends. The signal handlers share two
 * flags with the object, so they never touch the object itself: m_closed decides whether dismissed
 * may run, and m_destroyed tells the destructor whether GTK has already taken the window down.
 */
#include "gtk/render/sheet_window.h"

#include <adwaita.h>

#include <algorithm>
#include <utility>

#include "gtk/render/navigation_stack.h"
#include "gtk/render/signal_actions.h"

namespace brevalon::gtk {

namespace {

constexpr int sheetWidth = 440;
constexpr int sheetHeight = 600;
constexpr int mediumSheetHeight = 460;

}  // namespace

SheetWindow::SheetWindow(GtkWindow* parent, std::shared_ptr<ui::Screen> screen, std::function<void()> dismissed,
                         bool medium)
    : m_screen(std::move(screen)), m_window(GTK_WINDOW(adw_window_new())) {
    // Keeps the pointer valid even after the window is destroyed with its parent; the destructor
    // drops this reference.
    g_object_ref_sink(m_window);
    gtk_window_set_modal(m_window, TRUE);
    gtk_window_set_destroy_with_parent(m_window, TRUE);
    int width = sheetWidth, height = medium ? mediumSheetHeight : sheetHeight;
    // A parent not yet laid out reports 0 and sets no limit. A 360 by 800 parent gives a full
    // sheet of 360 by 600.
    if (parent) {
        gtk_window_set_transient_for(m_window, parent);
        // On a phone the sheet takes the whole screen, as the parent does.
        if (int parentWidth = gtk_widget_get_width(GTK_WIDGET(parent)); parentWidth > 0)
            width = std::min(width, parentWidth);
        if (int parentHeight = gtk_widget_get_height(GTK_WIDGET(parent)); parentHeight > 0)
            height = std::min(height, parentHeight);
    }
    gtk_window_set_default_size(m_window, width, height);
    adw_window_set_content(ADW_WINDOW(m_window), NavigationStack::create(m_screen, true));

    // Escape runs the window's close action, so it reaches the same close-request handler as the
    // close button.
    GtkEventController* keys = gtk_shortcut_controller_new();
    gtk_shortcut_controller_add_shortcut(GTK_SHORTCUT_CONTROLLER(keys),
                                         gtk_shortcut_new(gtk_keyval_trigger_new(GDK_KEY_Escape, GdkModifierType{}),
                                                          gtk_named_action_new("window.close")));
    gtk_widget_add_controller(GTK_WIDGET(m_window), keys);

    onCloseRequest(m_window, [closed = m_closed, dismissed = std::move(dismissed)] {
        if (*closed) return;
        *closed = true;
        if (dismissed) dismissed();
    });
    onSignal(m_window, "destroy", [destroyed = m_destroyed] { *destroyed = true; });
    gtk_window_present(m_window);
}

SheetWindow::~SheetWindow() {
    *m_closed = true;
    if (!*m_destroyed) gtk_window_destroy(m_window);
    g_object_unref(m_window);
}

}  // namespace brevalon::gtk
