#include "gtk/backends/portal_file_launcher.h"

#include <fcntl.h>
#include <gio/gio.h>
#include <gio/gunixfdlist.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <string>

namespace brevalon::gtk {

namespace {

constexpr const char* portalName = "org.freedesktop.portal.Desktop";
constexpr const char* portalPath = "/org/freedesktop/portal/desktop";

// One file being handed over. Every pending callback holds it; the portal's answer arrives as
// a Response signal on a request object named after our bus name and a token we choose.
struct Launch {
    std::filesystem::path file;
    std::function<void(bool)> done;
    GDBusConnection* connection = nullptr;
    guint subscription = 0;
    std::string handle;

    ~Launch() {
        if (connection) g_object_unref(connection);
    }
    void finish(bool taken) {
        if (subscription) g_dbus_connection_signal_unsubscribe(connection, subscription);
        subscription = 0;
        if (auto callback = std::move(done)) {
            done = nullptr;
            callback(taken);
        }
    }
};
using LaunchRef = std::shared_ptr<Launch>;

// Hands one reference to a C callback, which takes it back with `adopt`.
gpointer lend(const LaunchRef& launch) {
    return new LaunchRef(launch);
}
LaunchRef adopt(gpointer data) {
    auto* held = static_cast<LaunchRef*>(data);
    LaunchRef launch = std::move(*held);
    delete held;
    return launch;
}

void launchedByGio(GObject*, GAsyncResult* result, gpointer data) {
    LaunchRef launch = adopt(data);
    GError* error = nullptr;
    bool taken = g_app_info_launch_default_for_uri_finish(result, &error);
    if (error) g_error_free(error);
    launch->finish(taken);
}

// Without a portal: the default application for the file's type, as GIO finds it.
void launchWithGio(const LaunchRef& launch) {
    char* uri = g_filename_to_uri(launch->file.c_str(), nullptr, nullptr);
    if (!uri) return launch->finish(false);
    g_app_info_launch_default_for_uri_async(uri, nullptr, nullptr, &launchedByGio, lend(launch));
    g_free(uri);
}

// Response(u response, a{sv} results): 0 done, 1 the user cancelled, 2 it failed otherwise.
void answered(GDBusConnection*, const char*, const char*, const char*, const char*, GVariant* parameters,
              gpointer data) {
    LaunchRef launch = *static_cast<LaunchRef*>(data);
    guint32 response = 2;
    if (g_variant_is_of_type(parameters, G_VARIANT_TYPE("(ua{sv})")))
        g_variant_get_child(parameters, 0, "u", &response);
    // A user who cancels the desktop's chooser has decided; only a failure is news.
    launch->finish(response != 2);
}

void subscribe(const LaunchRef& launch, const std::string& handle) {
    if (launch->subscription) g_dbus_connection_signal_unsubscribe(launch->connection, launch->subscription);
    launch->handle = handle;
    launch->subscription = g_dbus_connection_signal_subscribe(
        launch->connection, portalName, "org.freedesktop.portal.Request", "Response", handle.c_str(), nullptr,
        G_DBUS_SIGNAL_FLAGS_NONE, &answered, lend(launch), [](gpointer data) { adopt(data); });
}

void opened(GObject* source, GAsyncResult* result, gpointer data) {
    LaunchRef launch = adopt(data);
    GError* error = nullptr;
    GVariant* reply =
        g_dbus_connection_call_with_unix_fd_list_finish(G_DBUS_CONNECTION(source), nullptr, result, &error);
    if (!reply) {
        // No portal on the bus (or one without OpenURI): GIO opens it directly.
        g_error_free(error);
        if (launch->subscription) g_dbus_connection_signal_unsubscribe(launch->connection, launch->subscription);
        launch->subscription = 0;
        return launchWithGio(launch);
    }
    const char* handle = nullptr;
    g_variant_get(reply, "(&o)", &handle);
    // Portals before version 0.9 choose the request path themselves.
    if (handle && launch->handle != handle && launch->done) subscribe(launch, handle);
    g_variant_unref(reply);
}

void callPortal(const LaunchRef& launch) {
    static std::atomic<unsigned> requests{0};
    std::string token = "brevalon" + std::to_string(++requests);
    std::string sender = g_dbus_connection_get_unique_name(launch->connection) + 1;  // without the leading ':'
    for (char& c : sender)
        if (c == '.') c = '_';
    subscribe(launch, std::string(portalPath) + "/request/" + sender + "/" + token);

    int fd = open(launch->file.c_str(), O_PATH | O_CLOEXEC);
    if (fd < 0) return launch->finish(false);
    GUnixFDList* descriptors = g_unix_fd_list_new_from_array(&fd, 1);  // takes the descriptor
    GVariantBuilder options;
    g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
    g_variant_builder_add(&options, "{sv}", "handle_token", g_variant_new_string(token.c_str()));
    g_dbus_connection_call_with_unix_fd_list(launch->connection, portalName, portalPath,
                                             "org.freedesktop.portal.OpenURI", "OpenFile",
                                             g_variant_new("(sha{sv})", "", 0, &options), G_VARIANT_TYPE("(o)"),
                                             G_DBUS_CALL_FLAGS_NONE, -1, descriptors, nullptr, &opened, lend(launch));
    g_object_unref(descriptors);
}

void gotBus(GObject*, GAsyncResult* result, gpointer data) {
    LaunchRef launch = adopt(data);
    launch->connection = g_bus_get_finish(result, nullptr);
    if (!launch->connection || !g_dbus_connection_get_unique_name(launch->connection)) return launchWithGio(launch);
    callPortal(launch);
}

}  // namespace

void PortalFileLauncher::launch(const std::filesystem::path& file, std::function<void(bool)> done) {
    auto launch = std::make_shared<Launch>();
    launch->file = file;
    launch->done = std::move(done);
    g_bus_get(G_BUS_TYPE_SESSION, nullptr, &gotBus, lend(launch));
}

}  // namespace brevalon::gtk
