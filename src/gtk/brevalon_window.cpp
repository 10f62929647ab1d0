/*
 * Builds the main window and keeps it in step with RootModel: the tabs or the full-screen board,
 * the update sheet and the installer alert. Model changes land in apply(), which posts one task
 * that compares each part with the model and touches only what differs, while lock changes go
 * straight to showGate(). User actions travel the other way, through the tab handler's setTab and
 * the callbacks of the sheet and alert. At most one BoardHostView exists at a time, in the tab
 * slot or the full-screen slot, and showMode swaps it. saveScreenshot stands outside this cycle
 * and joins a WebKit snapshot to GTK's own rendering.
 */
#include "gtk/brevalon_window.h"

#include "app/root_model.h"
#include "gtk/screen_widget.h"
#include "gtk/webkit_board_view.h"
#include "platform/main_queue.h"
#include "platform/platform.h"
#include "settings/access_lock_view.h"

namespace brevalon::gtk {

namespace {

// Carries one screenshot through WebKit's asynchronous call: saveScreenshot allocates it and
// pageSnapshotTaken deletes it. The two widget pointers are borrowed, so they must outlast the
// snapshot.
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
    // A window that has not been laid out yet has size 0; the null result makes pageSnapshotTaken
    // save the bare page instead.
    if (width <= 0 || height <= 0) return nullptr;

    GdkPaintable* paintable = gtk_widget_paintable_new(GTK_WIDGET(window));
    GtkSnapshot* snapshot = gtk_snapshot_new();
    gdk_paintable_snapshot(paintable, snapshot, width, height);
    // The bounds are the page's place in window coordinates. If GTK cannot compute them the
    // overlay is left out and the window's own drawing stands.
    graphene_rect_t pageBounds;
    if (gtk_widget_compute_bounds(page, GTK_WIDGET(window), &pageBounds))
        gtk_snapshot_append_texture(snapshot, pageTexture, &pageBounds);
    // This consumes the snapshot, so it needs no unref of its own; the node is null when nothing
    // was drawn.
    GskRenderNode* node = gtk_snapshot_free_to_node(snapshot);
    g_object_unref(paintable);
    if (!node) return nullptr;

    // The viewport sets the size of the picture: a 400 by 760 window gives a texture of 400 by 760
    // pixels. The caller owns the returned texture.
    graphene_rect_t viewport = GRAPHENE_RECT_INIT(0, 0, static_cast<float>(width), static_cast<float>(height));
    GdkTexture* texture = gsk_renderer_render_texture(gtk_native_get_renderer(GTK_NATIVE(window)), node, &viewport);
    gsk_render_node_unref(node);
    return texture;
}

void pageSnapshotTaken(GObject* view, GAsyncResult* result, gpointer data) {
    // Taking ownership first frees the request on the failure return as well as at the end.
    std::unique_ptr<ScreenshotRequest> request(static_cast<ScreenshotRequest*>(data));
    GError* error = nullptr;
    GdkTexture* pageTexture = webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(view), result, &error);
    if (!pageTexture) {
        std::string message = error ? error->message : "no snapshot of the page";
        g_clear_error(&error);
        request->done("could not take a snapshot of the page: " + message);
        return;
    }
    GdkTexture* texture = renderWindow(request->window, request->page, pageTexture);
    // Only an alias, holding no reference: the window's picture when there is one, else the page
    // alone. The two textures are therefore released separately below, after the PNG is written.
    GdkTexture* saved = texture ? texture : pageTexture;
    bool ok = gdk_texture_save_to_png(saved, request->file.c_str());
    if (texture) g_object_unref(texture);
    g_object_unref(pageTexture);
    request->done(ok ? "" : "could not write " + request->file.string());
}

// Gives the view stack's child name for a tab tag. It must stay the inverse of tabTag, because
// apply() and the tab handler translate in both directions; an unknown tag falls back to the
// board.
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
    // A null name, which the stack gives while it has no visible child, counts as the board.
    std::string n = name ? name : "";
    if (n == "themes") return RootModel::themes;
    if (n == "settings") return RootModel::settings;
    return RootModel::board;
}

// The platform's icon names for the tabs' symbols.
const char* tabIcon(const std::string& symbol) {
    if (symbol == "book.closed.fill") return "accessories-dictionary-symbolic";
    if (symbol == "paintpalette.fill") return "applications-graphics-symbolic";
    if (symbol == "gearshape.fill") return "emblem-system-symbolic";
    return "image-missing-symbolic";
}

}  // namespace

// The order matters: makeTabs creates m_stack and m_tabSlot, which the first host and its
// placement need, and the subscriptions come once those widgets exist. The closing apply() only
// queues the first drawing, so a sheet or alert already in the model appears on a later turn of
// the main loop.
BrevalonWindow::BrevalonWindow(AdwApplication* app, BoardHostView::Context boardContext, RootModel& model, Tabs tabs)
    : m_model(model),
      m_boardContext(boardContext),
      m_tabs(std::move(tabs)),
      m_window(GTK_WINDOW(adw_application_window_new(GTK_APPLICATION(app)))) {
    // GTK drops its own reference when the window is destroyed, for instance when the user closes
    // it. This one keeps m_window a valid object until the destructor.
    g_object_ref(m_window);
    gtk_window_set_title(m_window, "Brevalon 岫文");
    gtk_window_set_default_size(m_window, 400, 760);
    gtk_widget_set_size_request(GTK_WIDGET(m_window), 360, 480);

    m_modes = gtk_stack_new();
    gtk_stack_set_transition_type(GTK_STACK(m_modes), GTK_STACK_TRANSITION_TYPE_CROSSFADE);
    gtk_stack_set_transition_duration(GTK_STACK(m_modes), 200);
    gtk_stack_add_named(GTK_STACK(m_modes), makeTabs(), "tabs");
    m_fullSlot = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    gtk_stack_add_named(GTK_STACK(m_modes), m_fullSlot, "fullscreen");
    adw_application_window_set_content(ADW_APPLICATION_WINDOW(m_window), m_modes);

    m_tabHost = makeHost(true);
    gtk_box_append(GTK_BOX(m_tabSlot), m_tabHost->widget());
    m_subscriptions.push_back(m_model.subscribe([this] { apply(); }));
    m_subscriptions.push_back(m_tabs.lock->subscribe([this] { showGate(); }));
    apply();
}

BrevalonWindow::~BrevalonWindow() {
    // Unsubscribing first keeps model and lock changes during the teardown from reaching a
    // half-dismantled window.
    m_subscriptions.clear();
    closeUpdateSheet();
    if (m_alertDialog) gtk_window_destroy(m_alertDialog);
    m_tabHost.reset();
    m_fullHost.reset();
    gtk_window_destroy(m_window);
    g_object_unref(m_window);
}

// Lays out the view stack above the switcher bar with three empty slots. The board's slot is
// filled by the constructor and showMode, the other two by fillTab.
GtkWidget* BrevalonWindow::makeTabs() {
    m_stack = ADW_VIEW_STACK(adw_view_stack_new());
    gtk_widget_set_vexpand(GTK_WIDGET(m_stack), TRUE);
    m_tabSlot = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    m_themesSlot = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    m_settingsSlot = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    for (const auto& item : RootModel::tabItems()) {
        GtkWidget* child = item.tag == RootModel::board    ? m_tabSlot
                           : item.tag == RootModel::themes ? m_themesSlot
                                                           : m_settingsSlot;
        adw_view_stack_add_titled_with_icon(m_stack, child, tabName(item.tag), item.label.c_str(),
                                            tabIcon(item.symbol));
    }
    // Connected after the pages are added, since adding the first one already changes the visible
    // child and the handler needs m_bar. Inside, fillTab goes before showGate, which does nothing
    // until the settings gate exists.
    g_signal_connect_swapped(m_stack, "notify::visible-child-name", G_CALLBACK(+[](BrevalonWindow* self) {
                                 int tab = tabTag(adw_view_stack_get_visible_child_name(self->m_stack));
                                 self->fillTab(tab);
                                 self->m_model.setTab(tab);
                                 self->showGate();
                                 self->updateSwitcherBar();
                             }),
                             this);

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
    // The board has no slot here, as its host is placed elsewhere, and a slot with a child is
    // already built. Each screen is thus made once and keeps its widgets across tab changes.
    if (!slot || gtk_widget_get_first_child(slot)) return;
    GtkWidget* screen = tab == RootModel::themes ? screenWidget(m_tabs.gallery) : makeSettingsGate();
    gtk_widget_set_vexpand(screen, TRUE);
    gtk_box_append(GTK_BOX(slot), screen);
}

// Settings behind the access lock: the prompt while a password is set and this session has
// not been unlocked, the settings screen otherwise. The settings screen keeps its place
// underneath while the prompt shows.
GtkWidget* BrevalonWindow::makeSettingsGate() {
    m_gate = gtk_stack_new();
    // GtkStack shows the first child it is given, so the lock prompt is what stands here until
    // showGate makes its choice.
    gtk_stack_add_named(GTK_STACK(m_gate), screenWidget(m_tabs.lock), "lock");
    gtk_stack_add_named(GTK_STACK(m_gate), screenWidget(m_tabs.settings), "settings");
    return m_gate;
}

// Makes a board host for either mode; without a view stack it is the full-screen kind. Every new
// host gets the stored observers again, because a mode change discards the host they were added
// to.
std::unique_ptr<BoardHostView> BrevalonWindow::makeHost(bool inTabs) {
    auto host = std::make_unique<BoardHostView>(m_boardContext, inTabs ? m_stack : nullptr);
    for (const auto& observer : m_observers) host->addMessageObserver(observer);
    if (auto title = host->switcherTitle())
        g_signal_connect_swapped(title, "notify::title-visible",
                                 G_CALLBACK(+[](BrevalonWindow* self) { self->updateSwitcherBar(); }), this);
    return host;
}

void BrevalonWindow::addMessageObserver(std::function<void(const Json&)> observer) {
    // Kept for the hosts makeHost will build later; the current one gets the observer directly.
    m_observers.push_back(observer);
    if (m_tabHost) m_tabHost->addMessageObserver(observer);
    if (m_fullHost) m_fullHost->addMessageObserver(observer);
}

// Drawn one turn later, coalesced: a change usually comes from inside a widget or a page
// message (the sheet's own button, "fullscreen" from the very page that full-screen mode
// replaces) whose handler must finish before its widgets and screens go.
void BrevalonWindow::apply() {
    if (m_applyQueued) return;
    m_applyQueued = true;
    // The task may run after the window object is gone. The weak pointer has then expired, and the
    // task returns before touching any member.
    std::weak_ptr<int> alive = m_alive;
    Platform::current().mainQueue->post([this, alive] {
        if (alive.expired()) return;
        // Cleared before the work, so a change made while drawing queues another turn instead of
        // being lost.
        m_applyQueued = false;
        // Setting the name only when it differs keeps a tab change that began in the stack from
        // being sent back to it.
        if (tabTag(adw_view_stack_get_visible_child_name(m_stack)) != m_model.tab())
            adw_view_stack_set_visible_child_name(m_stack, tabName(m_model.tab()));
        showMode();
        presentUpdateSheet();
        presentInstallerAlert();
    });
}

void BrevalonWindow::showMode() {
    bool full = m_model.fullscreen();
    // Most changes to the model leave the mode alone; without this return each one would replace
    // the host and its page.
    if (full == showsFullscreenHost()) return;
    if (full) {
        // The old host goes before the new one is made, so two boards never run side by side.
        m_tabHost.reset();
        m_fullHost = makeHost(false);
        gtk_box_append(GTK_BOX(m_fullSlot), m_fullHost->widget());
        gtk_stack_set_visible_child_name(GTK_STACK(m_modes), "fullscreen");
        gtk_window_fullscreen(m_window);
    } else {
        m_fullHost.reset();
        m_tabHost = makeHost(true);
        gtk_box_append(GTK_BOX(m_tabSlot), m_tabHost->widget());
        gtk_stack_set_visible_child_name(GTK_STACK(m_modes), "tabs");
        gtk_window_unfullscreen(m_window);
    }
    updateSwitcherBar();
}

void BrevalonWindow::showGate() {
    // The gate is built on the first visit to the settings tab; a lock change before that has
    // nothing to switch.
    if (!m_gate) return;
    gtk_stack_set_visible_child_name(GTK_STACK(m_gate), m_tabs.lock->isLocked() ? "lock" : "settings");
}

// The switcher sits in the board's header when the window is wide enough; the other tabs'
// headers have none, so the bar shows there whatever the width.
void BrevalonWindow::updateSwitcherBar() {
    // A visible title means the header is too narrow and shows text in place of the switcher. On a
    // wide board tab the title is hidden, inHeader is true and the bar is tucked away; on the
    // themes tab inHeader is false at any width.
    bool inHeader = m_model.tab() == RootModel::board && m_tabHost && m_tabHost->switcherTitle() &&
                    !adw_view_switcher_title_get_title_visible(m_tabHost->switcherTitle());
    adw_view_switcher_bar_set_reveal(ADW_VIEW_SWITCHER_BAR(m_bar), !inHeader);
}

void BrevalonWindow::presentUpdateSheet() {
    auto sheet = m_model.updateSheet();
    if (!sheet) {
        closeUpdateSheet();
        return;
    }
    // The screen's identity decides: the same screen leaves the open window untouched through
    // repeated apply() calls, another one replaces it.
    if (m_sheetWindow && sheet->screen == m_sheetScreen) return;
    closeUpdateSheet();
    m_sheetScreen = sheet->screen;
    m_sheetDismiss = sheet->onDismiss;
    m_sheetWindow = GTK_WINDOW(adw_window_new());
    gtk_window_set_modal(m_sheetWindow, TRUE);
    gtk_window_set_transient_for(m_sheetWindow, m_window);
    gtk_window_set_destroy_with_parent(m_sheetWindow, TRUE);
    gtk_window_set_default_size(m_sheetWindow, 380, 460);
    gtk_window_set_title(m_sheetWindow, "已更新到最新版本");
    GtkWidget* content = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    gtk_box_append(GTK_BOX(content), adw_header_bar_new());
    GtkWidget* screen = screenWidget(m_sheetScreen);
    gtk_widget_set_vexpand(screen, TRUE);
    gtk_box_append(GTK_BOX(content), screen);
    adw_window_set_content(ADW_WINDOW(m_sheetWindow), content);
    // Closed by the window manager or Escape: the same as the sheet's own button.
    g_signal_connect_swapped(m_sheetWindow, "close-request", G_CALLBACK(+[](BrevalonWindow* self) {
                                 // The members are cleared before dismiss runs, because it may
                                 // change the model, and a later closeUpdateSheet must not destroy
                                 // this window again. Returning FALSE lets GTK go on and destroy
                                 // it.
                                 auto dismiss = self->m_sheetDismiss;
                                 self->m_sheetWindow = nullptr;
                                 self->m_sheetScreen.reset();
                                 if (dismiss) dismiss();
                                 return FALSE;
                             }),
                             this);
    gtk_window_present(m_sheetWindow);
}

void BrevalonWindow::closeUpdateSheet() {
    if (!m_sheetWindow) return;
    GtkWindow* window = std::exchange(m_sheetWindow, nullptr);
    // Disconnected before the destroy, so a close that comes from the model cannot run onDismiss
    // as if the user had asked for it.
    g_signal_handlers_disconnect_by_data(window, this);
    gtk_window_destroy(window);
    m_sheetScreen.reset();
    m_sheetDismiss = nullptr;
}

void BrevalonWindow::presentInstallerAlert() {
    auto alert = m_model.installerAlert();
    if (!alert) {
        if (m_alertDialog) gtk_window_destroy(std::exchange(m_alertDialog, nullptr));
        return;
    }
    // An open dialog stays as it is until the model drops its alert or the user answers.
    if (m_alertDialog) return;
    GtkWidget* dialog = adw_message_dialog_new(m_window, alert->title.c_str(), alert->message.c_str());
    for (std::size_t i = 0; i < alert->actions.size(); ++i) {
        // The index in the id leads the response handler back to the action: "action1" runs
        // actions[1].
        std::string id = "action" + std::to_string(i);
        adw_message_dialog_add_response(ADW_MESSAGE_DIALOG(dialog), id.c_str(), alert->actions[i].label.c_str());
        if (alert->actions[i].role == ui::Role::cancel)
            adw_message_dialog_set_close_response(ADW_MESSAGE_DIALOG(dialog), id.c_str());
        else
            adw_message_dialog_set_response_appearance(ADW_MESSAGE_DIALOG(dialog), id.c_str(), ADW_RESPONSE_SUGGESTED);
    }
    // The dialog owns the alert from here and deletes it when finalized. The move must follow the
    // loop above, which still reads the actions.
    auto* held = new ui::Alert(std::move(*alert));
    g_object_set_data_full(G_OBJECT(dialog), "brevalon-alert", held,
                           [](gpointer p) { delete static_cast<ui::Alert*>(p); });
    g_signal_connect(dialog, "response", G_CALLBACK(+[](AdwMessageDialog* d, const char* response, gpointer data) {
                         auto* self = static_cast<BrevalonWindow*>(data);
                         // Forgotten before any action runs, so a model change made by the action
                         // cannot destroy the dialog that is still responding.
                         if (self->m_alertDialog == GTK_WINDOW(d)) self->m_alertDialog = nullptr;
                         // Copied, so the callbacks stay valid even if an action brings the dialog
                         // and its data to an end. With no cancel action, Escape answers "close",
                         // which matches no id, and only onDismiss runs.
                         ui::Alert alert = *static_cast<ui::Alert*>(g_object_get_data(G_OBJECT(d), "brevalon-alert"));
                         std::string id = response ? response : "";
                         for (std::size_t i = 0; i < alert.actions.size(); ++i)
                             if (id == "action" + std::to_string(i) && alert.actions[i].action)
                                 alert.actions[i].action();
                         if (alert.onDismiss) alert.onDismiss();
                     }),
                     this);
    m_alertDialog = GTK_WINDOW(dialog);
    gtk_window_present(m_alertDialog);
}

void BrevalonWindow::saveScreenshot(const std::filesystem::path& file, std::function<void(std::string error)> done) {
    BoardHostView& host = currentHost();
    // Ownership passes to pageSnapshotTaken through the user data. The visible region is requested
    // because renderWindow lays the picture over exactly the area the page takes up in the window.
    auto* request = new ScreenshotRequest{m_window, host.board()->widget(), file, std::move(done)};
    webkit_web_view_get_snapshot(host.board()->webView(), WEBKIT_SNAPSHOT_REGION_VISIBLE, WEBKIT_SNAPSHOT_OPTIONS_NONE,
                                 nullptr, &pageSnapshotTaken, request);
}

}  // namespace brevalon::gtk
