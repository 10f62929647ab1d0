#include "gtk/brevalon_window.h"

#include "gtk/webkit_board_view.h"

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

}  // namespace

BrevalonWindow::BrevalonWindow(AdwApplication* app, std::shared_ptr<WebKitBoardView> board)
    : m_window(GTK_WINDOW(adw_application_window_new(GTK_APPLICATION(app)))), m_board(std::move(board)) {
    g_object_ref(m_window);
    gtk_window_set_title(m_window, "Brevalon 岫文");
    gtk_window_set_default_size(m_window, 400, 760);
    gtk_widget_set_size_request(GTK_WIDGET(m_window), 360, 480);

    GtkWidget* header = adw_header_bar_new();
    adw_header_bar_set_title_widget(ADW_HEADER_BAR(header), adw_window_title_new("Brevalon 岫文", ""));

    GtkWidget* content = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    gtk_box_append(GTK_BOX(content), header);
    gtk_widget_set_vexpand(m_board->widget(), TRUE);
    gtk_widget_set_hexpand(m_board->widget(), TRUE);
    gtk_box_append(GTK_BOX(content), m_board->widget());
    adw_application_window_set_content(ADW_APPLICATION_WINDOW(m_window), content);
}

BrevalonWindow::~BrevalonWindow() {
    g_object_unref(m_window);
}

void BrevalonWindow::saveScreenshot(const std::filesystem::path& file, std::function<void(std::string error)> done) {
    auto* request = new ScreenshotRequest{m_window, m_board->widget(), file, std::move(done)};
    webkit_web_view_get_snapshot(m_board->webView(), WEBKIT_SNAPSHOT_REGION_VISIBLE, WEBKIT_SNAPSHOT_OPTIONS_NONE,
                                 nullptr, &pageSnapshotTaken, request);
}

}  // namespace brevalon::gtk
