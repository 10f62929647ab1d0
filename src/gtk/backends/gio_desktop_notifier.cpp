/*
 * Turns a notice into a GNotification and sends it through the application under the notice's id,
 * which withdraw later uses to take it back.
 */
#include "gtk/backends/gio_desktop_notifier.h"

namespace brevalon::gtk {

namespace {

constexpr const char* iconName = "com.brevalon.Brevalon";

}  // namespace

void GioDesktopNotifier::show(const DesktopNotice& notice) {
    GNotification* notification = g_notification_new(notice.title.c_str());
    if (!notice.body.empty()) g_notification_set_body(notification, notice.body.c_str());
    GIcon* icon = g_themed_icon_new(iconName);
    g_notification_set_icon(notification, icon);
    g_object_unref(icon);
    // Without a default action, activating the notification just activates the application.
    if (!notice.action.empty()) g_notification_set_default_action(notification, ("app." + notice.action).c_str());
    // Sending under an id already in use replaces the earlier notification.
    g_application_send_notification(m_app, notice.id.c_str(), notification);
    g_object_unref(notification);
}

void GioDesktopNotifier::withdraw(const std::string& id) {
    g_application_withdraw_notification(m_app, id.c_str());
}

}  // namespace brevalon::gtk
