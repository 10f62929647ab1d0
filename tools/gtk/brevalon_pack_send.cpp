// brevalon-pack-send: the display half of `brevalon-pack send`. Takes the envelope on standard
// input, owns the clipboard with it (under the envelope type and as plain text), runs the app
// with the bridge URL, and keeps serving the clipboard until the app has read it: a clipboard
// owned by a process lasts only as long as that process.
//
// Usage: brevalon-pack-send --url URL --app PATH --hold SECONDS --type PASTEBOARD_TYPE [--profile DIR]
// Exit codes: 0 the envelope was read; 3 no display or the app could not be run;
// 4 nobody read the envelope within the hold time.

#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "gtk/backends/gdk_pasteboard.h"

namespace {

constexpr int exitRead = 0;
constexpr int exitIo = 3;
constexpr int exitNotRead = 4;
// After a read the app may read once more (it falls back to plain text when the typed read
// fails), so the clipboard stays a moment longer.
constexpr guint graceMilliseconds = 1500;

struct State {
    std::string envelope;
    std::string mimeType;
    GMainLoop* loop = nullptr;
    int exitCode = exitNotRead;
    bool quitScheduled = false;
};
State state;

void scheduleQuit() {
    if (state.quitScheduled) return;
    state.quitScheduled = true;
    g_timeout_add(
        graceMilliseconds, [](gpointer) { return g_main_loop_quit(state.loop), G_SOURCE_REMOVE; }, nullptr);
}

}  // namespace

// A content provider that tells when it was read, which GDK's ready-made ones do not.
G_DECLARE_FINAL_TYPE(BrevalonEnvelopeProvider, brevalon_envelope_provider, BREVALON, ENVELOPE_PROVIDER,
                     GdkContentProvider)

struct _BrevalonEnvelopeProvider {
    GdkContentProvider parent_instance;
};

G_DEFINE_TYPE(BrevalonEnvelopeProvider, brevalon_envelope_provider, GDK_TYPE_CONTENT_PROVIDER)

static GdkContentFormats* envelope_ref_formats(GdkContentProvider*) {
    GdkContentFormatsBuilder* builder = gdk_content_formats_builder_new();
    gdk_content_formats_builder_add_mime_type(builder, state.mimeType.c_str());
    gdk_content_formats_builder_add_mime_type(builder, "text/plain;charset=utf-8");
    gdk_content_formats_builder_add_mime_type(builder, "text/plain");
    return gdk_content_formats_builder_free_to_formats(builder);
}

static void envelope_write_mime_type_async(GdkContentProvider* provider, const char*, GOutputStream* stream,
                                           int ioPriority, GCancellable* cancellable, GAsyncReadyCallback callback,
                                           gpointer data) {
    GTask* task = g_task_new(provider, cancellable, callback, data);
    g_output_stream_write_all_async(
        stream, state.envelope.data(), state.envelope.size(), ioPriority, cancellable,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            GTask* task = G_TASK(data);
            GError* error = nullptr;
            if (g_output_stream_write_all_finish(G_OUTPUT_STREAM(source), result, nullptr, &error)) {
                state.exitCode = exitRead;
                scheduleQuit();
                g_task_return_boolean(task, TRUE);
            } else {
                g_task_return_error(task, error);
            }
            g_object_unref(task);
        },
        task);
}

static gboolean envelope_write_mime_type_finish(GdkContentProvider*, GAsyncResult* result, GError** error) {
    return g_task_propagate_boolean(G_TASK(result), error);
}

static void brevalon_envelope_provider_class_init(BrevalonEnvelopeProviderClass* klass) {
    GdkContentProviderClass* provider = GDK_CONTENT_PROVIDER_CLASS(klass);
    provider->ref_formats = envelope_ref_formats;
    provider->write_mime_type_async = envelope_write_mime_type_async;
    provider->write_mime_type_finish = envelope_write_mime_type_finish;
}

static void brevalon_envelope_provider_init(BrevalonEnvelopeProvider*) {}

int main(int argc, char** argv) {
    std::string url, app, profile, type = "com.brevalon.skeinfold.envelope";
    guint hold = 30;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string name = argv[i];
        if (name == "--url")
            url = argv[i + 1];
        else if (name == "--app")
            app = argv[i + 1];
        else if (name == "--profile")
            profile = argv[i + 1];
        else if (name == "--type")
            type = argv[i + 1];
        else if (name == "--hold")
            hold = static_cast<guint>(std::strtoul(argv[i + 1], nullptr, 10));
    }
    if (url.empty() || app.empty() || hold == 0) {
        std::fprintf(stderr, "brevalon-pack-send: run by brevalon-pack send, which gives --url, --app and --hold\n");
        return 2;
    }
    state.envelope.assign(std::istreambuf_iterator<char>(std::cin), {});
    state.mimeType = brevalon::gtk::GdkPasteboard::mimeTypeFor(type);

    if (!gtk_init_check()) {
        std::fprintf(stderr, "brevalon-pack: send needs a display (DISPLAY or WAYLAND_DISPLAY)\n");
        return exitIo;
    }
    GdkDisplay* display = gdk_display_get_default();
    GdkContentProvider* provider = GDK_CONTENT_PROVIDER(g_object_new(brevalon_envelope_provider_get_type(), nullptr));
    if (!gdk_clipboard_set_content(gdk_display_get_clipboard(display), provider)) {
        std::fprintf(stderr, "brevalon-pack: cannot take the clipboard\n");
        return exitIo;
    }
    gdk_display_flush(display);

    // The app is single-instance: a running one receives the URL and this process ends at once;
    // otherwise it is the app that starts. Either way it is not waited for. A profile is part
    // of the app's identity, so the running app of that profile is the one reached.
    std::string profileOption = "--profile";
    std::vector<char*> appArgv = {app.data()};
    if (!profile.empty()) {
        appArgv.push_back(profileOption.data());
        appArgv.push_back(profile.data());
    }
    appArgv.push_back(url.data());
    appArgv.push_back(nullptr);
    GError* error = nullptr;
    GPid pid = 0;
    if (!g_spawn_async(nullptr, appArgv.data(), nullptr, GSpawnFlags(G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD),
                       nullptr, nullptr, &pid, &error)) {
        std::fprintf(stderr, "brevalon-pack: cannot run %s: %s\n", app.c_str(), error->message);
        g_error_free(error);
        return exitIo;
    }
    g_child_watch_add(
        pid, [](GPid child, int, gpointer) { g_spawn_close_pid(child); }, nullptr);
    std::fprintf(stderr, "opened %s; serving the envelope on the clipboard for up to %u seconds\n", url.c_str(), hold);

    state.loop = g_main_loop_new(nullptr, FALSE);
    g_timeout_add_seconds(
        hold, [](gpointer) { return g_main_loop_quit(state.loop), G_SOURCE_REMOVE; }, nullptr);
    g_main_loop_run(state.loop);
    if (state.exitCode == exitNotRead)
        std::fprintf(stderr, "brevalon-pack: the app did not read the envelope\n");
    else
        std::fprintf(stderr, "the app read the envelope\n");
    g_object_unref(provider);
    return state.exitCode;
}
