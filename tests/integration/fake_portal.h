#pragma once

#include <gio/gio.h>

#include <filesystem>
#include <string>
#include <vector>

namespace brevalon::testing_support {

// org.freedesktop.portal.Desktop on the test's own session bus, with the one call of the
// OpenURI portal that launching a local file uses: OpenFile(parent_window, fd, options). It
// keeps what each handed-over descriptor names and holds, and answers as a desktop that opened
// the file. Owned and served on the default main context while the object lives.
class FakeOpenURIPortal {
public:
    struct Opened {
        std::filesystem::path path;  // what the descriptor names
        std::string bytes;           // what could be read through it
    };

    FakeOpenURIPortal();
    ~FakeOpenURIPortal();
    FakeOpenURIPortal(const FakeOpenURIPortal&) = delete;
    FakeOpenURIPortal& operator=(const FakeOpenURIPortal&) = delete;

    // Whether the bus gave us the portal's name.
    bool owned() const { return m_owned; }
    const std::vector<Opened>& opened() const { return m_opened; }

private:
    static void onMethod(GDBusConnection* connection, const char* sender, const char* path, const char* interface,
                         const char* method, GVariant* parameters, GDBusMethodInvocation* invocation, gpointer self);

    GDBusConnection* m_connection = nullptr;
    GDBusNodeInfo* m_introspection = nullptr;
    guint m_registration = 0;
    guint m_name = 0;
    bool m_owned = false;
    std::vector<Opened> m_opened;
};

}  // namespace brevalon::testing_support
