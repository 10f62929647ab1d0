#include "gtk/windows/brevalon_window.h"

#include "app/keyboard_shortcuts.h"
#include "app/root_model.h"
#include "app/window_state.h"
#include "gtk/backends/webkit_board_view.h"
#include "gtk/render/alert_dialog.h"
#include "gtk/render/render_styles.h"
#include "gtk/render/sheet_window.h"
#include "gtk/render/signal_actions.h"
#include "gtk/render/symbol_icons.h"
#include "gtk/windows/screen_widget.h"
#include "platform/main_queue.h"
#include "settings/access_lock_view.h"

namespace brevalon::gtk {

namespace {

struct ScreenshotRequest {
    GtkWindow* window;
    GtkWidget* page;
    std::filesystem::path file;
    std::function<void(std::string)> done;
};

// The window as GTK draws it, with the page's freshly painted snapshot laid over the web
// view's area: the web view's own drawing may still lag behind the page's first paint.
GdkTexture* renderWindow(GtkWindow* window, GtkWidget* page, GdkTexture* pageTexture) {
    int width = gtk_widget_get_width(GTK_WIDGET(window));
    int height = gtk_widget_get_height(GTK_WIDGET(window));
    if (width <= 0 || height <= 0) return nullptr;

    GdkPaintable* paintable = gtk_widget_paintable_new(GTK_WIDGET(window));
    GtkSnapshot* snapshot = gtk_snapshot_new();
    gdk_paintable_snapshot(paintable, snapshot, width, height);
    graphene_rect_t pageBounds;
    if (gtk_widget_compute_bounds(page, GTK_WIDGET(window), &pageBounds))
        gtk_snapshot_append_texture(snapshot, pageTexture, &pageBounds);
    GskRenderNode* node = gtk_snapshot_free_to_node(snapshot);
    g_object_unref(paintable);
    if (!node) return nullptr;

    graphene_rect_t viewport = GRAPHENE_RECT_INIT(0, 0, static_cast<float>(width), static_cast<float>(height));
    GdkTexture* texture = gsk_renderer_render_texture(gtk_native_get_renderer(GTK_NATIVE(window)), node, &viewport);
    gsk_render_node_unref(node);
    return texture;
}

void pageSnapshotTaken(GObject* view, GAsyncResult* result, gpointer data) {
    std::unique_ptr<ScreenshotRequest> request(static_cast<ScreenshotRequest*>(data));
    GError* error = nullptr;
    GdkTexture* pageTexture = webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(view), result, &error);
    if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) {
        g_error_free(error);  // the window has gone, and whoever asked with it
        return;
    }
    if (!pageTexture) {
        std::string message = error ? error->message : "no snapshot of the page";
        g_clear_error(&error);
        request->done("could not take a snapshot of the page: " + message);
        return;
    }
    GdkTexture* texture = renderWindow(request->window, request->page, pageTexture);
    GdkTexture* saved = texture ? texture : pageTexture;
    bool ok = gdk_texture_save_to_png(saved, request->file.c_str());
    if (texture) g_object_unref(texture);
    g_object_unref(pageTexture);
    request->done(ok ? "" : "could not write " + request->file.string());
}

const char* tabName(int tag) {
    switch (tag) {
        case RootModel::themes:
            return "themes";
        case RootModel::settings:
            return "settings";
        default:
            return "board";
    }
}

int tabTag(const char* name) {
    std::string n = name ? name : "";
    if (n == "themes") return RootModel::themes;
    if (n == "settings") return RootModel::settings;
    return RootModel::board;
}

std::string escapedXml(const std::string& text) {
    char* escaped = g_markup_escape_text(text.c_str(), -1);
    std::string result(escaped);
    g_free(escaped);
    return result;
}

std::string joined(const std::vector<std::string>& parts) {
    std::string text;
    for (const auto& part : parts) text += (text.empty() ? "" : " ") + part;
    return text;
}

// The shortcuts window lists the same table the keys are bound from.
GtkShortcutsWindow* makeShortcutsWindow() {
    std::string xml = R"(<interface><object class="GtkShortcutsWindow" id="shortcuts">)"
                      R"(<property name="modal">True</property><property name="title">键盘快捷键</property>)"
                      R"(<child><object class="GtkShortcutsSection"><property name="section-name">main</property>)";
    for (const auto& group : keyboardShortcuts()) {
        xml += R"(<child><object class="GtkShortcutsGroup"><property name="title">)" + escapedXml(group.title) +
               "</property>";
        for (const auto& shortcut : group.shortcuts)
            xml += R"(<child><object class="GtkShortcutsShortcut"><property name="title">)" +
                   escapedXml(shortcut.title) + R"(</property><property name="accelerator">)" +
                   escapedXml(joined(shortcut.accelerators)) + "</property></object></child>";
        xml += "</object></child>";
    }
    xml += "</object></child></object></interface>";
    GtkBuilder* builder = gtk_builder_new_from_string(xml.c_str(), static_cast<gssize>(xml.size()));
    auto* window = GTK_SHORTCUTS_WINDOW(g_object_ref(gtk_builder_get_object(builder, "shortcuts")));
    g_object_unref(builder);
    return window;
}

}  // namespace

BrevalonWindow::BrevalonWindow(AdwApplication* app, BoardHostView::Context boardContext, RootModel& model,
                               WindowState& state, Tabs tabs)
    : m_model(model),
      m_state(state),
      m_boardContext(boardContext),
      m_tabs(std::move(tabs)),
      m_window(GTK_WINDOW(adw_application_window_new(GTK_APPLICATION(app)))) {
    g_object_ref(m_window);
    ensureRenderStyles();
    gtk_window_set_title(m_window, "Brevalon 岫文");
    gtk_widget_set_size_request(GTK_WIDGET(m_window), WindowState::minimum.width, WindowState::minimum.height);
    restoreState();

    m_modes = gtk_stack_new();
    gtk_stack_set_transition_type(GTK_STACK(m_modes), GTK_STACK_TRANSITION_TYPE_CROSSFADE);
    gtk_stack_set_transition_duration(GTK_STACK(m_modes), 200);
    gtk_stack_add_named(GTK_STACK(m_modes), makeTabs(), "tabs");
    m_fullSlot = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    gtk_stack_add_named(GTK_STACK(m_modes), m_fullSlot, "fullscreen");
    adw_application_window_set_content(ADW_APPLICATION_WINDOW(m_window), m_modes);

    makeHost();
    gtk_box_append(GTK_BOX(m_tabSlot), m_host->widget());
    m_subscriptions.push_back(m_model.subscribe([this] { apply(); }));
    m_subscriptions.push_back(m_tabs.lock->subscribe([this] { showGate(); }));
    addActions();
    m_fullscreenHandler = onNotify(m_window, "fullscreened", [this] { windowFullscreenChanged(); });
    apply();
}

BrevalonWindow::~BrevalonWindow() {
    m_subscriptions.clear();
    g_cancellable_cancel(m_cancellable);
    g_object_unref(m_cancellable);
    // The window, the stack and the switcher title (the host's) are held, and may outlive this.
    g_signal_handler_disconnect(m_window, m_fullscreenHandler);
    g_signal_handler_disconnect(m_stack, m_tabHandler);
    g_object_unref(m_stack);
    g_signal_handler_disconnect(m_host->switcherTitle(), m_switcherHandler);
    m_sheet.reset();
    m_alert.reset();
    if (m_shortcuts) {
        gtk_window_destroy(m_shortcuts);
        g_object_unref(m_shortcuts);
    }
    m_host.reset();
    gtk_window_destroy(m_window);
    g_object_unref(m_window);
}

// Before the window is shown, the screen it will show on is not known yet: the display's first
// monitor stands for it (a phone has one). Kept whenever the window leaves the screen (closed,
// hidden for the reminders, or destroyed at quit); the default size is what GTK reports as the
// size the window has when it is not maximized.
void BrevalonWindow::restoreState() {
    std::optional<WindowSize> screen;
    if (GdkDisplay* display = gdk_display_get_default()) {
        GListModel* monitors = gdk_display_get_monitors(display);
        if (g_list_model_get_n_items(monitors) > 0) {
            auto* monitor = GDK_MONITOR(g_list_model_get_item(monitors, 0));
            GdkRectangle area;
            gdk_monitor_get_geometry(monitor, &area);
            screen = WindowSize{area.width, area.height};
            g_object_unref(monitor);
        }
    }
    WindowSize size = m_state.openingSize(screen);
    gtk_window_set_default_size(m_window, size.width, size.height);
    if (m_state.maximized()) gtk_window_maximize(m_window);
    onSignal(m_window, "unmap", [this] {
        int width = 0, height = 0;
        gtk_window_get_default_size(m_window, &width, &height);
        m_state.remember({width, height}, gtk_window_is_maximized(m_window));
    });
}

GtkWidget* BrevalonWindow::makeTabs() {
    // Held: a window the user closed is destroyed with its widgets before this goes.
    m_stack = ADW_VIEW_STACK(g_object_ref_sink(adw_view_stack_new()));
    gtk_widget_set_vexpand(GTK_WIDGET(m_stack), TRUE);
    m_tabSlot = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    m_themesSlot = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    m_settingsSlot = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    for (const auto& item : RootModel::tabItems()) {
        GtkWidget* child = item.tag == RootModel::board    ? m_tabSlot
                           : item.tag == RootModel::themes ? m_themesSlot
                                                           : m_settingsSlot;
        adw_view_stack_add_titled_with_icon(m_stack, child, tabName(item.tag), item.label.c_str(),
                                            iconForSymbol(item.symbol).c_str());
    }
    m_tabHandler = onNotify(m_stack, "visible-child-name", [this] {
        int tab = tabTag(adw_view_stack_get_visible_child_name(m_stack));
        fillTab(tab);
        m_model.setTab(tab);
        showGate();
        updateSwitcherBar();
    });

    m_bar = adw_view_switcher_bar_new();
    adw_view_switcher_bar_set_stack(ADW_VIEW_SWITCHER_BAR(m_bar), m_stack);
    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    gtk_box_append(GTK_BOX(box), GTK_WIDGET(m_stack));
    gtk_box_append(GTK_BOX(box), m_bar);
    return box;
}

// The other tabs' screens are built the first time they are shown: the board comes first,
// and building the settings screen's widgets at start would hold up its page.
void BrevalonWindow::fillTab(int tab) {
    GtkWidget* slot = tab == RootModel::themes ? m_themesSlot : tab == RootModel::settings ? m_settingsSlot : nullptr;
    if (!slot || gtk_widget_get_first_child(slot)) return;
    GtkWidget* screen = tab == RootModel::themes ? screenWidget(m_tabs.makeGallery()) : makeSettingsGate();
    gtk_widget_set_vexpand(screen, TRUE);
    gtk_box_append(GTK_BOX(slot), screen);
}

// Settings behind the access lock: the prompt while a password is set and this session has
// not been unlocked, the settings screen otherwise. The settings screen keeps its place
// underneath while the prompt shows.
GtkWidget* BrevalonWindow::makeSettingsGate() {
    m_gate = gtk_stack_new();
    gtk_stack_add_named(GTK_STACK(m_gate), screenWidget(m_tabs.lock), "lock");
    gtk_stack_add_named(GTK_STACK(m_gate), screenWidget(m_tabs.makeSettings()), "settings");
    return m_gate;
}

void BrevalonWindow::makeHost() {
    // What was made ahead goes to this host alone.
    BoardHostView::Context context = m_boardContext;
    m_boardContext.board.reset();
    m_boardContext.session.reset();
    m_host = std::make_unique<BoardHostView>(std::move(context), m_stack);
    m_switcherHandler = onNotify(m_host->switcherTitle(), "title-visible", [this] { updateSwitcherBar(); });
}

// Drawn one turn later, coalesced: a change usually comes from inside a widget or a page
// message (the sheet's own button, "fullscreen" from the very page that moves) whose handler
// must finish before its widgets move or go.
void BrevalonWindow::apply() {
    if (m_applyQueued) return;
    m_applyQueued = true;
    m_boardContext.queue.post(m_lifetime.guard([this] {
        m_applyQueued = false;
        if (tabTag(adw_view_stack_get_visible_child_name(m_stack)) != m_model.tab())
            adw_view_stack_set_visible_child_name(m_stack, tabName(m_model.tab()));
        showMode();
        presentUpdateSheet();
        presentInstallerAlert();
    }));
}

void BrevalonWindow::showMode() {
    bool full = m_model.fullscreen();
    if (full == m_showsFullscreen) return;
    m_showsFullscreen = full;
    // The host holds its own reference to its widget: taken out of one place, it stays whole
    // (and its web view with its page) until it goes into the other.
    GtkWidget* from = full ? m_tabSlot : m_fullSlot;
    GtkWidget* to = full ? m_fullSlot : m_tabSlot;
    if (gtk_widget_get_parent(m_host->widget()) == from) gtk_box_remove(GTK_BOX(from), m_host->widget());
    gtk_box_append(GTK_BOX(to), m_host->widget());
    m_host->setTabsShown(!full);
    gtk_stack_set_visible_child_name(GTK_STACK(m_modes), full ? "fullscreen" : "tabs");
    askWindowManager(full);
    updateSwitcherBar();
}

// The window manager answers a request later, by changing the window's state. What it
// reports while a request is out is that request's echo (or an older one's), not news.
void BrevalonWindow::askWindowManager(bool fullscreen) {
    if (static_cast<bool>(gtk_window_is_fullscreen(m_window)) == fullscreen) {
        m_fullscreenAsked.reset();
        return;
    }
    m_fullscreenAsked = fullscreen;
    if (fullscreen)
        gtk_window_fullscreen(m_window);
    else
        gtk_window_unfullscreen(m_window);
}

// F11 or Super+Up handled by the window manager itself, its own full-screen button: the
// mode follows, so leaving full-screen there brings the tabs back.
void BrevalonWindow::windowFullscreenChanged() {
    bool now = gtk_window_is_fullscreen(m_window);
    if (m_fullscreenAsked) {
        if (*m_fullscreenAsked == now) m_fullscreenAsked.reset();
        return;
    }
    m_model.setFullscreen(now);
}

// The window's own actions (win.*); the application's (app.*) and every shortcut's keys are
// the application's.
void BrevalonWindow::addActions() {
    auto add = [this](const char* name, const GVariantType* parameter, std::function<void(GVariant*)> run) {
        GSimpleAction* action = g_simple_action_new(name, parameter);
        onActivate(action, std::move(run));
        g_action_map_add_action(G_ACTION_MAP(m_window), G_ACTION(action));
        g_object_unref(action);
    };
    add("fullscreen", nullptr, [this](GVariant*) { m_model.setFullscreen(!m_model.fullscreen()); });
    add("show-tab", G_VARIANT_TYPE_INT32, [this](GVariant* tab) { m_model.showTab(g_variant_get_int32(tab)); });
    add("about", nullptr, [this](GVariant*) { showAbout(); });
    add("show-help-overlay", nullptr, [this](GVariant*) { showShortcuts(); });
}

// Built the first time it is asked for, then kept (hidden when closed): it was the largest part
// of building the window, for a window the first frame never shows.
void BrevalonWindow::showShortcuts() {
    if (!m_shortcuts) {
        m_shortcuts = GTK_WINDOW(makeShortcutsWindow());
        gtk_window_set_transient_for(m_shortcuts, m_window);
        gtk_window_set_hide_on_close(m_shortcuts, TRUE);
    }
    gtk_window_present(m_shortcuts);
}

void BrevalonWindow::showAbout() {
    const AboutApplication& about = aboutApplication();
    GtkWidget* window = adw_about_window_new();
    adw_about_window_set_application_name(ADW_ABOUT_WINDOW(window), about.name.c_str());
    adw_about_window_set_application_icon(ADW_ABOUT_WINDOW(window), about.iconName.c_str());
    adw_about_window_set_version(ADW_ABOUT_WINDOW(window), about.version.c_str());
    adw_about_window_set_developer_name(ADW_ABOUT_WINDOW(window), about.developer.c_str());
    adw_about_window_set_comments(ADW_ABOUT_WINDOW(window), about.comments.c_str());
    gtk_window_set_transient_for(GTK_WINDOW(window), m_window);
    gtk_window_set_modal(GTK_WINDOW(window), TRUE);
    gtk_window_present(GTK_WINDOW(window));
}

void BrevalonWindow::showGate() {
    if (!m_gate) return;
    gtk_stack_set_visible_child_name(GTK_STACK(m_gate), m_tabs.lock->isLocked() ? "lock" : "settings");
}

// The switcher sits in the board's header when the window is wide enough; the other tabs'
// headers have none, so the bar shows there whatever the width.
void BrevalonWindow::updateSwitcherBar() {
    bool inHeader = m_model.tab() == RootModel::board && !m_showsFullscreen &&
                    !adw_view_switcher_title_get_title_visible(m_host->switcherTitle());
    adw_view_switcher_bar_set_reveal(ADW_VIEW_SWITCHER_BAR(m_bar), !inHeader);
}

GtkWindow* BrevalonWindow::updateSheetWindow() const {
    return m_sheet && !m_sheet->closed() ? m_sheet->window() : nullptr;
}

GtkWindow* BrevalonWindow::installerDialog() const {
    return m_alert && !m_alert->answered() ? GTK_WINDOW(m_alert->dialog()) : nullptr;
}

void BrevalonWindow::presentUpdateSheet() {
    auto sheet = m_model.updateSheet();
    if (!sheet) {
        m_sheet.reset();
        return;
    }
    if (m_sheet && !m_sheet->closed() && m_sheet->screen() == sheet->screen) return;
    m_sheet.reset();
    m_sheet = std::make_unique<SheetWindow>(m_window, sheet->screen, sheet->onDismiss, sheet->medium);
}

// A newer package arriving while the alert is open changes its text: the open alert makes
// way for the new one.
void BrevalonWindow::presentInstallerAlert() {
    auto alert = m_model.installerAlert();
    if (!alert) {
        m_alert.reset();
        return;
    }
    if (m_alert && !m_alert->answered() && m_alert->shows(*alert)) return;
    m_alert.reset();
    m_alert = std::make_unique<AlertDialog>(m_window, *alert);
}

void BrevalonWindow::saveScreenshot(const std::filesystem::path& file, std::function<void(std::string error)> done) {
    auto* request = new ScreenshotRequest{m_window, m_host->board()->widget(), file, std::move(done)};
    webkit_web_view_get_snapshot(m_host->board()->webView(), WEBKIT_SNAPSHOT_REGION_VISIBLE,
                                 WEBKIT_SNAPSHOT_OPTIONS_NONE, m_cancellable, &pageSnapshotTaken, request);
}

namespace {

struct FirstFrameWatch {
    GtkWindow* window;
    std::function<void()> painted;
    gulong handler = 0;
};

void firstFramePainted(GdkFrameClock* clock, gpointer data) {
    std::unique_ptr<FirstFrameWatch> watch(static_cast<FirstFrameWatch*>(data));
    g_signal_handler_disconnect(clock, watch->handler);
    watch->painted();
}

void watchFrameClock(FirstFrameWatch* watch) {
    GdkFrameClock* clock = gtk_widget_get_frame_clock(GTK_WIDGET(watch->window));
    watch->handler = g_signal_connect(clock, "after-paint", G_CALLBACK(&firstFramePainted), watch);
}

// The window as its widgets draw it now.
bool saveWindow(GtkWindow* window, const std::filesystem::path& file) {
    int width = gtk_widget_get_width(GTK_WIDGET(window)), height = gtk_widget_get_height(GTK_WIDGET(window));
    GdkPaintable* paintable = gtk_widget_paintable_new(GTK_WIDGET(window));
    GtkSnapshot* snapshot = gtk_snapshot_new();
    gdk_paintable_snapshot(paintable, snapshot, width, height);
    g_object_unref(paintable);
    GskRenderNode* node = gtk_snapshot_free_to_node(snapshot);
    if (!node) return false;
    graphene_rect_t viewport = GRAPHENE_RECT_INIT(0, 0, static_cast<float>(width), static_cast<float>(height));
    GdkTexture* texture = gsk_renderer_render_texture(gtk_native_get_renderer(GTK_NATIVE(window)), node, &viewport);
    gsk_render_node_unref(node);
    bool ok = texture && gdk_texture_save_to_png(texture, file.c_str());
    if (texture) g_object_unref(texture);
    return ok;
}

}  // namespace

void BrevalonWindow::whenFirstFramePainted(std::function<void()> painted) {
    auto* watch = new FirstFrameWatch{m_window, std::move(painted)};
    if (gtk_widget_get_realized(GTK_WIDGET(m_window))) {
        watchFrameClock(watch);
        return;
    }
    g_signal_connect_swapped(m_window, "realize", G_CALLBACK(+[](FirstFrameWatch* w) {
                                 g_signal_handlers_disconnect_by_data(w->window, w);
                                 watchFrameClock(w);
                             }),
                             watch);
}

// The frame is rendered again from the widgets right after it was painted, before anything
// (the page included) could change them.
void BrevalonWindow::saveFirstFrame(const std::filesystem::path& file, std::function<void(std::string error)> done) {
    whenFirstFramePainted([window = m_window, file, done = std::move(done)] {
        done(saveWindow(window, file) ? "" : "could not save the first frame to " + file.string());
    });
}

}  // namespace brevalon::gtk
