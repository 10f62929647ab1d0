/*
 * Plays the desktop portal on the session bus and records the files it is asked to open. The
 * constructor registers the object and takes the portal's name; an OpenFile call then arrives in
 * onMethod, which notes the file, returns a request handle and at once signals that request as
 * done. GDBus delivers the calls through the main context, so the main loop has to run.
 */
#include "fake_portal.h"

#include <fcntl.h>
#include <gio/gunixfdlist.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include "https_servers.h"

namespace brevalon::testing_support {

namespace {

constexpr const char* introspection = R"(<node>
  <interface name="org.freedesktop.portal.OpenURI">
    <method name="OpenFile">
      <arg type="s" name="parent_window" direction="in"/>
      <arg type="h" name="fd" direction="in"/>
      <arg type="a{sv}" name="options" direction="in"/>
      <arg type="o" name="handle" direction="out"/>
    </method>
  </interface>
</node>)";

// Opening the /proc link gives a fresh file position, so the bytes are read from the start
// wherever the caller's own descriptor stood. An unreadable link leaves the path empty.
FakeOpenURIPortal::Opened describe(int fd) {
    FakeOpenURIPortal::Opened opened;
    const std::filesystem::path link = "/proc/self/fd/" + std::to_string(fd);
    std::error_code error;
    opened.path = std::filesystem::read_symlink(link, error);
    std::ifstream in(link, std::ios::binary);
    opened.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return opened;
}

}  // namespace

FakeOpenURIPortal::FakeOpenURIPortal() {
    m_connection = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (!m_connection) return;
    m_introspection = g_dbus_node_info_new_for_xml(introspection, nullptr);
    static const GDBusInterfaceVTable vtable = {&FakeOpenURIPortal::onMethod, nullptr, nullptr, {}};
    // The object is registered before the name is taken, so a caller that sees the name finds the
    // object there.
    m_registration = g_dbus_connection_register_object(m_connection, "/org/freedesktop/portal/desktop",
                                                       m_introspection->interfaces[0], &vtable, this, nullptr, nullptr);
    m_name = g_bus_own_name_on_connection(
        m_connection, "org.freedesktop.portal.Desktop", G_BUS_NAME_OWNER_FLAGS_REPLACE,
        [](GDBusConnection*, const char*, gpointer self) { static_cast<FakeOpenURIPortal*>(self)->m_owned = true; },
        nullptr, this, nullptr);
    spinUntil([this] { return m_owned; });
}

FakeOpenURIPortal::~FakeOpenURIPortal() {
    if (m_name) g_bus_unown_name(m_name);
    if (m_registration) g_dbus_connection_unregister_object(m_connection, m_registration);
    if (m_introspection) g_dbus_node_info_unref(m_introspection);
    if (m_connection) g_object_unref(m_connection);
}

void FakeOpenURIPortal::onMethod(GDBusConnection* connection, const char* sender, const char*, const char*,
                                 const char* method, GVariant* parameters, GDBusMethodInvocation* invocation,
                                 gpointer data) {
    auto* self = static_cast<FakeOpenURIPortal*>(data);
    if (std::string(method) != "OpenFile") {
        g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.DBus.Error.UnknownMethod", method);
        return;
    }
    const char* parent = nullptr;
    gint32 index = -1;
    GVariant* options = nullptr;
    g_variant_get(parameters, "(&sh@a{sv})", &parent, &index, &options);
    GUnixFDList* descriptors = g_dbus_message_get_unix_fd_list(g_dbus_method_invocation_get_message(invocation));
    // The argument is an index into the message's descriptor list. The lookup returns a duplicate,
    // which is closed here once described.
    int fd = descriptors ? g_unix_fd_list_get(descriptors, index, nullptr) : -1;
    if (fd >= 0) {
        self->m_opened.push_back(describe(fd));
        close(fd);
    }
    // The request object the caller waits on is named after its bus name and its token.
    const char* token = "t";
    // The token points into options, so the handle is built before options is released.
    g_variant_lookup(options, "handle_token", "&s", &token);
    // Skips the leading colon and turns dots into underscores: ":1.42" with token "abc" ends in
    // "/request/1_42/abc".
    std::string caller = sender + 1;
    for (char& c : caller)
        if (c == '.') c = '_';
    std::string handle = "/org/freedesktop/portal/desktop/request/" + caller + "/" + token;
    g_variant_unref(options);
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(o)", handle.c_str()));
    // Sent to the caller alone, after the reply: code 0 means success, with no results.
    g_dbus_connection_emit_signal(
        connection, sender, handle.c_str(), "org.freedesktop.portal.Request", "Response",
        g_variant_new("(u@a{sv})", 0u, g_variant_new_array(G_VARIANT_TYPE("{sv}"), nullptr, 0)), nullptr);
}

}  // namespace brevalon::testing_support
