// A timeline of a start-up from outside the program: preloaded into the app or into the
// minimal board program, it notes, in ms since the kernel started the process, when each
// landmark call is made (the display opened, the bus name taken, the window made and shown,
// the web view made, the page load started, the web processes spawned, each file the board
// scheme serves, the ready message's arrival). The calls cross library boundaries, so the
// preload sees them without anything in the program itself. Written to stderr.
//   cc -shared -fPIC -O2 bench/startup_trace.c -o /tmp/startup_trace.so $(pkg-config --cflags webkitgtk-6.0) -ldl
//   LD_PRELOAD=/tmp/startup_trace.so build/brevalon --startup-report --profile DIR
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include <glib-unix.h>
#include <webkit/webkit.h>

static double processStart = -1;

static double now_ms(void) {
    if (processStart < 0) {
        FILE* stat = fopen("/proc/self/stat", "r");
        char text[4096] = {0};
        if (stat) {
            fread(text, 1, sizeof text - 1, stat);
            fclose(stat);
        }
        char* close = strrchr(text, ')');
        unsigned long long start = 0;
        if (close) {
            char* field = close + 2;
            for (int i = 3; i < 22 && field; ++i) field = strchr(field, ' ') ? strchr(field, ' ') + 1 : NULL;
            if (field) start = strtoull(field, NULL, 10);
        }
        processStart = (double)start * 1000.0 / (double)sysconf(_SC_CLK_TCK);
    }
    struct timespec t;
    clock_gettime(CLOCK_BOOTTIME, &t);
    return (double)t.tv_sec * 1000.0 + (double)t.tv_nsec / 1e6 - processStart;
}

static void mark(const char* what, const char* detail) {
    fprintf(stderr, "[trace] %7.1f ms  %s%s%s\n", now_ms(), what, detail ? " " : "", detail ? detail : "");
}

#define NEXT(name) ((__typeof__(&name))dlsym(RTLD_NEXT, #name))

__attribute__((constructor)) static void loaded(void) {
    mark("libraries loaded, constructors run", NULL);
    unsetenv("LD_PRELOAD");  // the program only, not the web processes it starts
}

// The app's landmarks: g_application_run is main()'s last step; the application id is set
// while the command line is read, just before registering on the bus; the signal handlers
// are the last thing the composition of the window sets up.
int g_application_run(GApplication* app, int argc, char** argv) {
    mark("application runs", NULL);
    return NEXT(g_application_run)(app, argc, argv);
}

void g_application_set_application_id(GApplication* app, const gchar* id) {
    mark("options read, application id set (registration follows)", NULL);
    NEXT(g_application_set_application_id)(app, id);
}

guint g_unix_signal_add(gint signum, GSourceFunc handler, gpointer data) {
    mark("signal handlers set (window composed)", NULL);
    return NEXT(g_unix_signal_add)(signum, handler, data);
}

void gtk_init(void) {
    mark("gtk_init", NULL);
    NEXT(gtk_init)();
    mark("gtk_init done", NULL);
}

WebKitWebContext* webkit_web_context_new(void) {
    mark("web context made", NULL);
    return NEXT(webkit_web_context_new)();
}

GdkDisplay* gdk_display_open(const char* name) {
    mark("display opening", NULL);
    GdkDisplay* display = NEXT(gdk_display_open)(name);
    mark("display open", NULL);
    return display;
}

gboolean g_application_register(GApplication* app, GCancellable* cancellable, GError** error) {
    mark("registering the application (single instance)", NULL);
    gboolean ok = NEXT(g_application_register)(app, cancellable, error);
    mark("registered", NULL);
    return ok;
}

void g_application_activate(GApplication* app) {
    mark("activate", NULL);
    NEXT(g_application_activate)(app);
}

WebKitNetworkSession* webkit_network_session_new(const char* data, const char* cache) {
    mark("network session made", NULL);
    return NEXT(webkit_network_session_new)(data, cache);
}

GtkWidget* adw_application_window_new(GtkApplication* app) {
    mark("window made", NULL);
    return NEXT(adw_application_window_new)(app);
}

GtkWidget* gtk_window_new(void) {
    mark("window made", NULL);
    return NEXT(gtk_window_new)();
}

void gtk_window_present(GtkWindow* window) {
    mark("window presented", NULL);
    NEXT(gtk_window_present)(window);
}

void webkit_web_view_load_uri(WebKitWebView* view, const char* uri) {
    mark("page load started", uri);
    NEXT(webkit_web_view_load_uri)(view, uri);
}

GSubprocess* g_subprocess_launcher_spawnv(GSubprocessLauncher* launcher, const gchar* const* argv, GError** error) {
    const char* name = argv && argv[0] ? strrchr(argv[0], '/') : NULL;
    mark("process spawned", name ? name + 1 : (argv ? argv[0] : NULL));
    return NEXT(g_subprocess_launcher_spawnv)(launcher, argv, error);
}

const char* webkit_uri_scheme_request_get_path(WebKitURISchemeRequest* request) {
    const char* path = NEXT(webkit_uri_scheme_request_get_path)(request);
    mark("board scheme asked for", path);
    return path;
}

void webkit_uri_scheme_request_finish_with_response(WebKitURISchemeRequest* request,
                                                    WebKitURISchemeResponse* response) {
    mark("board scheme answered", NULL);
    NEXT(webkit_uri_scheme_request_finish_with_response)(request, response);
}

void webkit_uri_scheme_request_finish(WebKitURISchemeRequest* request, GInputStream* stream, gint64 length,
                                      const gchar* type) {
    mark("board scheme answered", NULL);
    NEXT(webkit_uri_scheme_request_finish)(request, stream, length, type);
}

char* jsc_value_to_json(JSCValue* value, guint indent) {
    char* json = NEXT(jsc_value_to_json)(value, indent);
    if (json && strstr(json, "\"ready\"")) mark("\"ready\" message received", NULL);
    return json;
}
