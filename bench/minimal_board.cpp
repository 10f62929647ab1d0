// The floor of start-up and memory: the least a WebKitGTK 6 program does to show the board
// page and hear its "ready". One window, one web view, the board's files served by a bare
// URI scheme of the same name, one script-message handler. Prints the same line as the app's
// --startup-report (milliseconds since the kernel started the process), then exits. With
// --first-frame, it first prints the line of the app's --first-frame-report when its window's
// first frame has been painted.
//   brevalon_minimal_board WEB_DIR DATA_DIR [--first-frame]
#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// Set once by main before the page load starts. It points into argv, so it needs no freeing.
const char* webDirectory = nullptr;
// Set by received and polled by main's loop; once true, the loop ends and later ready messages
// print nothing.
bool finished = false;

// Compares the start time the kernel keeps for this process with the present, so time spent before
// main counts too. Gives -1 if the fields run out before the 22nd.
long processAgeMilliseconds() {
    std::ifstream stat("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The program name in field 2 is in parentheses and may itself hold spaces or a ')', so
    // counting starts after the last one. Skipping ") " leaves field 3 as the first token.
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    for (int i = 3; i <= 22 && fields >> field; ++i) {
        if (i != 22) continue;
        timespec now{};
        clock_gettime(CLOCK_BOOTTIME, &now);
        // Field 22 counts clock ticks since boot, hence CLOCK_BOOTTIME above. At 100 ticks a
        // second, 12350 ticks is 123.5 s; with the clock at 124.25 s the result is 750 ms.
        double started = std::stod(field) / static_cast<double>(sysconf(_SC_CLK_TCK));
        return static_cast<long>((static_cast<double>(now.tv_sec) + now.tv_nsec / 1e9 - started) * 1000.0);
    }
    return -1;
}

void serve(WebKitURISchemeRequest* request, gpointer) {
    std::string name = webkit_uri_scheme_request_get_path(request);
    std::string path = std::string(webDirectory) + "/" + (name.empty() || name == "/" ? "board.html" : name);
    gchar* contents = nullptr;
    gsize length = 0;
    // The ".." test comes first, so such a name is refused before any file is opened, with the
    // same answer as a missing file.
    if (name.find("..") != std::string::npos || !g_file_get_contents(path.c_str(), &contents, &length, nullptr)) {
        GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "not found");
        webkit_uri_scheme_request_finish_error(request, error);
        g_error_free(error);
        return;
    }
    // The stream takes over contents and releases it with g_free, so it must not be freed here as
    // well.
    GInputStream* stream = g_memory_input_stream_new_from_data(contents, static_cast<gssize>(length), g_free);
    bool html = g_str_has_suffix(path.c_str(), ".html");
    webkit_uri_scheme_request_finish(request, stream, static_cast<gint64>(length),
                                     html ? "text/html" : "application/json");
    // Drops only our own reference; the request holds its own while it reads.
    g_object_unref(stream);
}

void received(WebKitUserContentManager*, JSCValue* value, gpointer) {
    char* json = jsc_value_to_json(value, 0);
    // Indent 0 gives JSON without spaces, which this exact substring relies on.
    if (json && std::strstr(json, "\"type\":\"ready\"") && !finished) {
        finished = true;
        std::printf("brevalon: board page ready %ld ms after process start\n", processAgeMilliseconds());
        std::fflush(stdout);
    }
    g_free(json);
}

}  // namespace

int main(int argc, char** argv) {
    bool firstFrame = argc == 4 && std::strcmp(argv[3], "--first-frame") == 0;
    if (argc != 3 && !firstFrame) {
        std::fprintf(stderr, "usage: %s WEB_DIR DATA_DIR [--first-frame]\n", argv[0]);
        return 2;
    }
    webDirectory = argv[1];
    std::string data = argv[2];
    gtk_init();

    WebKitWebContext* context = webkit_web_context_new();
    webkit_web_context_register_uri_scheme(context, "brevalon-board", serve, nullptr, nullptr);
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
    webkit_security_manager_register_uri_scheme_as_secure(security, "brevalon-board");
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, "brevalon-board");
    WebKitNetworkSession* session = webkit_network_session_new((data + "/data").c_str(), (data + "/cache").c_str());
    WebKitUserContentManager* messages = webkit_user_content_manager_new();
    webkit_user_content_manager_register_script_message_handler(messages, "brevalon", nullptr);
    g_signal_connect(messages, "script-message-received::brevalon", G_CALLBACK(received), nullptr);

    WebKitSettings* settings = webkit_settings_new();
    // The same rendering choice as the app's board view.
    const char* softwareGl = std::getenv("LIBGL_ALWAYS_SOFTWARE");
    const char* renderer = std::getenv("GSK_RENDERER");
    if ((softwareGl && softwareGl[0] && std::strcmp(softwareGl, "0") != 0) ||
        (renderer && std::strcmp(renderer, "cairo") == 0))
        webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "network-session", session,
                                              "user-content-manager", messages, "settings", settings, nullptr));
    GtkWindow* window = GTK_WINDOW(gtk_window_new());
    // The size the app opens at with a fresh profile on this screen (WindowState::openingSize):
    // the window's pixels, drawn and sent to the display, are part of the memory compared.
    int width = 400, height = 760;
    GListModel* monitors = gdk_display_get_monitors(gdk_display_get_default());
    if (g_list_model_get_n_items(monitors) > 0) {
        auto* monitor = GDK_MONITOR(g_list_model_get_item(monitors, 0));
        GdkRectangle area;
        gdk_monitor_get_geometry(monitor, &area);
        if (area.width >= 720) width = 1000;
        if (area.width > 0) width = std::min(width, area.width);
        if (area.height > 0) height = std::min(height, area.height);
        g_object_unref(monitor);
    }
    gtk_window_set_default_size(window, std::max(width, 360), std::max(height, 480));
    gtk_window_set_child(window, GTK_WIDGET(view));
    if (firstFrame)
        g_signal_connect(window, "realize", G_CALLBACK(+[](GtkWidget* widget, gpointer) {
                             static gulong painted = 0;
                             painted = g_signal_connect(
                                 gtk_widget_get_frame_clock(widget), "after-paint",
                                 G_CALLBACK(+[](GdkFrameClock* clock, gpointer) {
                                     g_signal_handler_disconnect(clock, painted);
                                     std::printf("brevalon: first window frame %ld ms after process start\n",
                                                 processAgeMilliseconds());
                                     std::fflush(stdout);
                                 }),
                                 nullptr);
                         }),
                         nullptr);
    gtk_window_present(window);
    webkit_web_view_load_uri(view, "brevalon-board://board/board.html");

    while (!finished) g_main_context_iteration(nullptr, TRUE);
    return 0;
}
