#pragma once

#include <gio/gio.h>

#include "platform/desktop_notifier.h"

namespace brevalon::gtk {

// Desktop notifications as GNotification of the app's GApplication: GLib hands them to the
// desktop's service (the portal in a sandbox, org.gtk.Notifications where the shell offers it,
// else org.freedesktop.Notifications). A notice's action is the app action "app.<action>",
// run in this process when the user activates the notice. The application must be registered.
class GioDesktopNotifier : public DesktopNotifier {
public:
    explicit GioDesktopNotifier(GApplication* app) : m_app(app) {}

    void show(const DesktopNotice& notice) override;
    void withdraw(const std::string& id) override;

private:
    GApplication* m_app;  // not owned; outlives the notifier
};

}  // namespace brevalon::gtk
