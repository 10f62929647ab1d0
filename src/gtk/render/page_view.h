#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "base/observable.h"
#include "gtk/render/field_pool.h"
#include "ui/screen.h"

namespace brevalon::gtk {

class AlertDialog;
class SheetWindow;

// One screen on a navigation stack: a header bar (back button, title, toolbar buttons) over
// its content, clamped to a readable width and scrolling. It reads body() when built and
// again after each publish (once per turn of the main loop, however often the screen
// published), keeping text fields, focus and scroll position, and presents the page's sheet
// and alert over its window while the page is on screen.
class PageView {
public:
    struct Host {
        std::function<void(std::shared_ptr<ui::Screen>)> push;
        std::function<void()> pop;
        bool canGoBack = false;
        bool inSheet = false;
        GtkWidget* stack = nullptr;  // the stack's widget: sheets and alerts wait for it to show
    };

    PageView(std::shared_ptr<ui::Screen> screen, Host host);
    ~PageView();
    PageView(const PageView&) = delete;
    PageView& operator=(const PageView&) = delete;

    GtkWidget* widget() const { return m_widget; }
    const std::shared_ptr<ui::Screen>& screen() const { return m_screen; }

private:
    void rebuildSoon();
    void rebuild();
    void setToolbar(const std::vector<ui::Button>& toolbar);
    GtkWidget* buildContent(const std::vector<ui::Node>& content);
    void present();
    GtkWindow* window() const;

    std::shared_ptr<ui::Screen> m_screen;
    Host m_host;
    Subscription m_changes;
    guint m_rebuild = 0;
    gulong m_mapHandler = 0;
    gulong m_unmapHandler = 0;

    GtkWidget* m_widget;  // a box of the header bar and the scroller; we hold a reference
    GtkWidget* m_header;
    GtkWidget* m_title;
    std::vector<GtkWidget*> m_toolbar;
    GtkWidget* m_scroller;
    GtkWidget* m_clamp;
    GtkWidget* m_content = nullptr;
    FieldPool m_fields;

    std::optional<ui::Node> m_tree;  // the tree shown; holds the presented sheet's screen
    std::unique_ptr<SheetWindow> m_sheet;
    std::unique_ptr<AlertDialog> m_alert;
};

}  // namespace brevalon::gtk
