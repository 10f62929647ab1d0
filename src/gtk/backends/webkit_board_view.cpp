#include "gtk/backends/webkit_board_view.h"

#include <string>

#include "board/board_url.h"
#include "gtk/backends/board_engine.h"

namespace brevalon::gtk {

namespace {

constexpr const char* handlerName = "brevalon";

// Tells the board page, before its own script runs, that this shell reads a message posted as
// its JSON text, a long one in pieces (WebViewCoordinator::receive). The page posts large ones
// so: a piece costs the shell's main thread its delivery and one pass over it, where the engine
// rebuilds a posted object value by value there, in one go (over 200 ms for 8 MiB).
// A page in a shell without the flag posts objects, as before.
WebKitUserScript* textMessagesFlag() {
    const std::string boardPage = std::string(BoardUrl::base) + "*";
    const char* const boardPages[] = {boardPage.c_str(), nullptr};
    return webkit_user_script_new("Object.defineProperty(window, '__brevalonTextMessages', {value: true});",
                                  WEBKIT_USER_CONTENT_INJECT_TOP_FRAME, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START,
                                  boardPages, nullptr);
}

WebKitSettings* boardSettings(bool softwareRendering) {
    WebKitSettings* settings = webkit_settings_new();
    webkit_settings_set_media_playback_requires_user_gesture(settings, FALSE);
    webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
    webkit_settings_set_allow_file_access_from_file_urls(settings, FALSE);
    webkit_settings_set_allow_universal_access_from_file_urls(settings, FALSE);
    if (softwareRendering)
        webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    return settings;
}

}  // namespace

std::shared_ptr<WebKitBoardView> WebKitBoardView::create(BoardEngine& engine, UrlOpener& opener) {
    auto view = std::make_shared<WebKitBoardView>(engine, opener);
    view->m_self = view;
    return view;
}

WebKitBoardView::WebKitBoardView(BoardEngine& engine, UrlOpener& opener)
    : m_engine(engine), m_contentManager(webkit_user_content_manager_new()) {
    webkit_user_content_manager_register_script_message_handler(m_contentManager, handlerName, nullptr);
    g_signal_connect(m_contentManager, "script-message-received::brevalon",
                     G_CALLBACK(&WebKitBoardView::onScriptMessage), this);
    WebKitUserScript* flag = textMessagesFlag();
    webkit_user_content_manager_add_script(m_contentManager, flag);
    webkit_user_script_unref(flag);

    WebKitSettings* settings = boardSettings(engine.softwareRendering());
    m_view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", engine.context(), "network-session",
                                          engine.session(), "user-content-manager", m_contentManager, "settings",
                                          settings, nullptr));
    g_object_ref_sink(m_view);
    g_object_unref(settings);
    // Not opaque: until the page paints, the window's own background shows through, so a
    // load (start, hot update, full-screen switch) never flashes white, in dark mode least
    // of all.
    const GdkRGBA clear{0, 0, 0, 0};
    webkit_web_view_set_background_color(m_view, &clear);
    m_policy = std::make_unique<BoardNavigationPolicy>(m_view, opener);
    g_signal_connect(m_view, "web-process-terminated", G_CALLBACK(&WebKitBoardView::onProcessTerminated), this);
    g_signal_connect(m_view, "load-changed", G_CALLBACK(&WebKitBoardView::onLoadChanged), this);
    g_signal_connect(m_view, "notify::is-web-process-responsive", G_CALLBACK(&WebKitBoardView::onResponsiveness), this);
}

WebKitBoardView::~WebKitBoardView() {
    g_signal_handlers_disconnect_by_data(m_view, this);
    g_signal_handlers_disconnect_by_data(m_contentManager, this);
    webkit_user_content_manager_unregister_script_message_handler(m_contentManager, handlerName, nullptr);
    m_policy.reset();
    m_engine.scheme().forget(m_view);
    g_object_unref(m_view);
    g_object_unref(m_contentManager);
}

void WebKitBoardView::evaluateScript(const std::string& script) {
    webkit_web_view_evaluate_javascript(m_view, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr,
                                        nullptr, nullptr, nullptr);
}

void WebKitBoardView::loadBoard(const std::filesystem::path& pageFile) {
    m_engine.scheme().setDirectory(m_view, pageFile.parent_path());
    char* name = g_uri_escape_string(pageFile.filename().c_str(), nullptr, FALSE);
    webkit_web_view_load_uri(m_view, BoardUrl::forFile(name).c_str());
    g_free(name);
}

void WebKitBoardView::terminateWebProcess() {
    webkit_web_view_terminate_web_process(m_view);
}

namespace {

struct PictureRequest {
    std::function<void(std::optional<WebView::Picture>)> done;
    int width;
};

void pictureTaken(GObject* view, GAsyncResult* result, gpointer data) {
    std::unique_ptr<PictureRequest> request(static_cast<PictureRequest*>(data));
    GdkTexture* texture = webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(view), result, nullptr);
    if (!texture) {
        request->done(std::nullopt);
        return;
    }
    GBytes* png = gdk_texture_save_to_png_bytes(texture);
    g_object_unref(texture);
    gsize size = 0;
    const auto* bytes = static_cast<const char*>(g_bytes_get_data(png, &size));
    WebView::Picture picture{std::string(bytes ? bytes : "", bytes ? size : 0), request->width};
    g_bytes_unref(png);
    request->done(std::move(picture));
}

}  // namespace

// The engine's picture of what it shows (not the window's drawing of it), so a board behind a
// sheet or a dialog is pictured as itself. A view that goes away first answers with an error.
void WebKitBoardView::takePicture(std::function<void(std::optional<Picture>)> done) {
    int width = gtk_widget_get_width(GTK_WIDGET(m_view));
    if (width <= 0 || !gtk_widget_get_mapped(GTK_WIDGET(m_view))) {
        done(std::nullopt);
        return;
    }
    webkit_web_view_get_snapshot(m_view, WEBKIT_SNAPSHOT_REGION_VISIBLE, WEBKIT_SNAPSHOT_OPTIONS_NONE, nullptr,
                                 &pictureTaken, new PictureRequest{std::move(done), width});
}

void WebKitBoardView::onScriptMessage(WebKitUserContentManager*, JSCValue* value, gpointer self) {
    static_cast<WebKitBoardView*>(self)->receive(value);
}

// Each report runs on a copy of its listener: a report may end the session that set it.
void WebKitBoardView::onProcessTerminated(WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer self) {
    auto* me = static_cast<WebKitBoardView*>(self);
    if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API || !me->m_events.processEnded) return;
    auto report = me->m_events.processEnded;
    report();
}

void WebKitBoardView::onLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer self) {
    auto* me = static_cast<WebKitBoardView*>(self);
    if (event != WEBKIT_LOAD_FINISHED || !me->m_events.documentLoaded) return;
    auto report = me->m_events.documentLoaded;
    report();
}

void WebKitBoardView::onResponsiveness(WebKitWebView* view, GParamSpec*, gpointer self) {
    auto* me = static_cast<WebKitBoardView*>(self);
    if (!me->m_events.responsivenessChanged) return;
    auto report = me->m_events.responsivenessChanged;
    report(webkit_web_view_get_is_web_process_responsive(view));
}

void WebKitBoardView::receive(JSCValue* value) {
    // The bridge belongs to the board page alone; whatever else ends up in the view gets no answers.
    const char* shown = webkit_web_view_get_uri(m_view);
    if (!shown || !BoardUrl::isBoardUrl(shown)) return;

    // The JSON text is made here, on the main thread: the value belongs to the engine's context.
    // For a message posted as text this is one quoting pass over it; the engine's plain text of
    // a string would end at a lone surrogate, its JSON text keeps it as an escape. Reading the
    // text, for a large message, happens on the coordinator's worker.
    char* text = jsc_value_to_json(value, 0);
    if (!text) return;  // undefined, functions and the like have no JSON form
    std::string json(text);
    g_free(text);

    // A message may end this view's board (full-screen swaps boards synchronously); stay
    // alive until the message is through.
    auto self = m_self.lock();
    if (!m_events.message) return;
    auto report = m_events.message;
    report(std::move(json));
}

}  // namespace brevalon::gtk
