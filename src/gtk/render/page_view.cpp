#include "gtk/render/page_view.h"

#include <adwaita.h>

#include <utility>

#include "gtk/render/alert_dialog.h"
#include "gtk/render/content_builder.h"
#include "gtk/render/leaf_widgets.h"
#include "gtk/render/sheet_window.h"
#include "gtk/render/signal_actions.h"

namespace brevalon::gtk {

namespace {

constexpr int readableWidth = 640;
constexpr int gridWidth = 1200;

bool centresAlone(const std::vector<ui::Node>& content) {
    if (content.size() != 1) return false;
    if (content.front().as<ui::Progress>()) return true;
    const auto* column = content.front().as<ui::Column>();
    return column && column->align == ui::Align::center;
}

bool holdsGrid(const std::vector<ui::Node>& content) {
    for (const ui::Node& node : content)
        if (node.as<ui::Grid>()) return true;
    return false;
}

}  // namespace

PageView::PageView(std::shared_ptr<ui::Screen> screen, Host host)
    : m_screen(std::move(screen)), m_host(std::move(host)) {
    m_widget = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    g_object_ref_sink(m_widget);

    m_header = adw_header_bar_new();
    // Bars without a background or a shade line: the page runs up to the title.
    gtk_widget_add_css_class(m_header, "flat");
    m_title = adw_window_title_new("", "");
    adw_header_bar_set_title_widget(ADW_HEADER_BAR(m_header), m_title);
    if (m_host.canGoBack) {
        GtkWidget* back = gtk_button_new_from_icon_name("go-previous-symbolic");
        setAccessibleName(back, "返回");
        onSignal(back, "clicked", m_host.pop);
        adw_header_bar_pack_start(ADW_HEADER_BAR(m_header), back);
    }
    gtk_box_append(GTK_BOX(m_widget), m_header);

    m_scroller = gtk_scrolled_window_new();
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(m_scroller), GTK_POLICY_NEVER, GTK_POLICY_AUTOMATIC);
    gtk_widget_set_vexpand(m_scroller, TRUE);
    m_clamp = adw_clamp_new();
    adw_clamp_set_maximum_size(ADW_CLAMP(m_clamp), readableWidth);
    adw_clamp_set_tightening_threshold(ADW_CLAMP(m_clamp), readableWidth * 3 / 4);
    gtk_scrolled_window_set_child(GTK_SCROLLED_WINDOW(m_scroller), m_clamp);
    gtk_box_append(GTK_BOX(m_widget), m_scroller);

    m_changes = m_screen->subscribe([this] { rebuildSoon(); });
    rebuild();
    if (m_host.stack) {
        m_mapHandler =
            g_signal_connect_swapped(m_host.stack, "map", G_CALLBACK(+[](PageView* page) { page->present(); }), this);
        // A page that leaves the screen (Settings giving way to the access lock, another mode
        // of the window) takes its sheet and alert with it: left open, they would stand over
        // whatever replaced it, and a flag that falls meanwhile could not close them. They
        // come back with the page while their flags still hold.
        m_unmapHandler = g_signal_connect_swapped(m_host.stack, "unmap", G_CALLBACK(+[](PageView* page) {
                                                      page->m_alert.reset();
                                                      page->m_sheet.reset();
                                                  }),
                                                  this);
    }
}

PageView::~PageView() {
    m_changes.cancel();
    if (m_rebuild) g_source_remove(m_rebuild);
    for (gulong handler : {m_mapHandler, m_unmapHandler})
        if (handler && g_signal_handler_is_connected(m_host.stack, handler))
            g_signal_handler_disconnect(m_host.stack, handler);
    m_alert.reset();
    m_sheet.reset();
    g_object_unref(m_widget);
}

void PageView::rebuildSoon() {
    // Once per turn of the main loop, and never inside the signal of a widget that the
    // rebuild would destroy.
    if (m_rebuild) return;
    m_rebuild = g_idle_add_full(
        G_PRIORITY_HIGH_IDLE,
        +[](gpointer data) {
            auto* page = static_cast<PageView*>(data);
            page->m_rebuild = 0;
            page->rebuild();
            return G_SOURCE_REMOVE;
        },
        this, nullptr);
}

void PageView::rebuild() {
    ui::Node tree = m_screen->body();
    ui::Page loose;
    const ui::Page* page = tree.as<ui::Page>();
    if (!page) {
        loose.content.push_back(tree);
        page = &loose;
    }

    adw_window_title_set_title(ADW_WINDOW_TITLE(m_title), page->title.c_str());
    setToolbar(page->toolbar);

    GtkAdjustment* scroll = gtk_scrolled_window_get_vadjustment(GTK_SCROLLED_WINDOW(m_scroller));
    double offset = gtk_adjustment_get_value(scroll);
    m_fields.harvest(m_content);
    m_content = buildContent(page->content);
    adw_clamp_set_maximum_size(ADW_CLAMP(m_clamp), holdsGrid(page->content) ? gridWidth : readableWidth);
    adw_clamp_set_child(ADW_CLAMP(m_clamp), m_content);
    m_fields.settle();
    gtk_adjustment_set_value(scroll, offset);

    m_tree = std::move(tree);
    present();
}

void PageView::setToolbar(const std::vector<ui::Button>& toolbar) {
    for (GtkWidget* button : std::exchange(m_toolbar, {})) adw_header_bar_remove(ADW_HEADER_BAR(m_header), button);
    // The end of the bar fills from the outside in, so the last button goes first.
    for (auto it = toolbar.rbegin(); it != toolbar.rend(); ++it) {
        GtkWidget* button = buttonWidget(*it);
        if (it->role == ui::Role::cancel)
            adw_header_bar_pack_start(ADW_HEADER_BAR(m_header), button);
        else
            adw_header_bar_pack_end(ADW_HEADER_BAR(m_header), button);
        m_toolbar.push_back(button);
    }
    // A sheet with buttons of its own closes through them (and Escape); the window's close
    // button beside them would be a second way out.
    bool windowButtons = !(m_host.inSheet && !toolbar.empty());
    adw_header_bar_set_show_end_title_buttons(ADW_HEADER_BAR(m_header), windowButtons);
    adw_header_bar_set_show_start_title_buttons(ADW_HEADER_BAR(m_header), windowButtons);
}

GtkWidget* PageView::buildContent(const std::vector<ui::Node>& content) {
    auto open = [push = m_host.push](const ui::NavigationLink& link) {
        if (!link.destination) return;
        if (auto screen = link.destination()) push(std::move(screen));
    };
    ContentBuilder builder(open, m_fields);
    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 24);
    gtk_widget_set_margin_top(box, 24);
    gtk_widget_set_margin_bottom(box, 24);
    gtk_widget_set_margin_start(box, 12);
    gtk_widget_set_margin_end(box, 12);
    if (centresAlone(content)) {
        gtk_widget_set_vexpand(box, TRUE);
        gtk_widget_set_valign(box, GTK_ALIGN_CENTER);
    }
    for (const ui::Node& node : content) {
        if (const auto* column = node.as<ui::Column>(); column && column->scrolls) {
            // The page scrolls already; a second scroller inside it would only clip.
            ui::Column flat = *column;
            flat.scrolls = false;
            gtk_box_append(GTK_BOX(box), builder.build(flat));
        } else {
            gtk_box_append(GTK_BOX(box), builder.build(node));
        }
    }
    return box;
}

GtkWindow* PageView::window() const {
    GtkRoot* root = gtk_widget_get_root(m_widget);
    return root && GTK_IS_WINDOW(root) ? GTK_WINDOW(root) : nullptr;
}

void PageView::present() {
    GtkWindow* parent = window();
    if (!parent || !m_host.stack || !gtk_widget_get_mapped(m_host.stack) || !m_tree) return;
    const ui::Page* page = m_tree->as<ui::Page>();

    if (page && page->sheet && page->sheet->screen) {
        if (!m_sheet || m_sheet->screen() != page->sheet->screen)
            m_sheet =
                std::make_unique<SheetWindow>(parent, page->sheet->screen, page->sheet->onDismiss, page->sheet->medium);
    } else {
        m_sheet.reset();
    }

    if (page && page->alert) {
        if (!m_alert || !m_alert->shows(*page->alert)) {
            GtkWindow* over = m_sheet && !m_sheet->closed() ? m_sheet->window() : parent;
            m_alert = std::make_unique<AlertDialog>(over, *page->alert);
        }
    } else {
        m_alert.reset();
    }
}

}  // namespace brevalon::gtk
