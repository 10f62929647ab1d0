/*
 * Follows a reminder from the notice or the page's item, over the session bus, to a fake desktop
 * notification service, and follows the user's click back to an app action. The fake answers D-Bus
 * calls from the main loop of the test's own thread, so a test acts, spins the loop until a record
 * appears, and then reads that record. Its constructor reports failure through a string, which
 * tests check before going on. The remaining tests compare the calendar backend with the C library
 * and check that a closed window stays alive while reminders run in the background.
 */
#include <gtest/gtest.h>

#include <gio/gio.h>
#include <gtk/gtk.h>

#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "app_test.h"
#include "gtk/backends/gio_desktop_notifier.h"
#include "gtk/backends/glib_local_calendar.h"
#include "reminders/reminder_notice.h"
#include "reminders/reminder_scheduler.h"
#include "web_harness.h"

using brevalon::testing::AppTest;
using brevalon::testing::WebHarness;
using namespace brevalon;
using namespace std::chrono_literals;

namespace {

// GDBus checks incoming calls against this description and refuses unknown methods or wrong
// argument types before onCall sees them. The input arguments of Notify must therefore stay in
// step with the format string that onCall unpacks them with.
constexpr const char* notificationsXml = R"(
<node>
  <interface name='org.freedesktop.Notifications'>
    <method name='Notify'>
      <arg type='s' direction='in'/><arg type='u' direction='in'/><arg type='s' direction='in'/>
      <arg type='s' direction='in'/><arg type='s' direction='in'/><arg type='as' direction='in'/>
      <arg type='a{sv}' direction='in'/><arg type='i' direction='in'/><arg type='u' direction='out'/>
    </method>
    <method name='CloseNotification'><arg type='u' direction='in'/></method>
    <method name='GetCapabilities'><arg type='as' direction='out'/></method>
    <method name='GetServerInformation'>
      <arg type='s' direction='out'/><arg type='s' direction='out'/><arg type='s' direction='out'/>
      <arg type='s' direction='out'/>
    </method>
    <signal name='ActionInvoked'><arg type='u'/><arg type='s'/></signal>
    <signal name='NotificationClosed'><arg type='u'/><arg type='u'/></signal>
  </interface>
</node>)";

// A desktop notification service on the test session's bus: it owns
// org.freedesktop.Notifications on a connection of its own, records what it is asked to show,
// and can click a notification as a user would. Made before the app registers, since an app
// picks its notification service when it registers.
class FakeNotificationService {
public:
    // One Notify call as it arrived. A call that replaces an earlier notification is recorded as a
    // further entry with the same id, so the list is a history of calls and not the set of
    // notifications on screen.
    struct Shown {
        std::string appName, summary, body;
        std::vector<std::string> actions;
        guint32 id = 0;
    };

    // Leaves problem empty on success. On failure it holds the reason and the destructor still
    // works, because it releases just what was set up.
    FakeNotificationService() {
        GError* error = nullptr;
        gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, &error);
        // A private connection is opened because g_bus_get_sync would hand out the one shared by
        // the whole process. The app could then be talking to itself, and closing the connection
        // in the destructor would cut the app off too.
        if (address)
            m_connection = g_dbus_connection_new_for_address_sync(
                address,
                static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                  G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
                nullptr, nullptr, &error);
        g_free(address);
        if (!m_connection) {
            problem = error ? error->message : "no session bus";
            g_clear_error(&error);
            return;
        }
        m_node = g_dbus_node_info_new_for_xml(notificationsXml, nullptr);
        static const GDBusInterfaceVTable vtable{&FakeNotificationService::onCall, nullptr, nullptr, {}};
        // The object is registered before the name is requested, so a caller that sees the name
        // owned finds the object already there. The calls are dispatched in this thread's main
        // context, which is why onCall needs no lock.
        m_registration = g_dbus_connection_register_object(m_connection, "/org/freedesktop/Notifications",
                                                           m_node->interfaces[0], &vtable, this, nullptr, &error);
        // Flag 4 asks the bus not to queue the request when another service owns the name. The
        // answer is then immediate: 1 means this connection is the owner, and any other result
        // ends up in problem.
        GVariant* reply =
            m_registration ? g_dbus_connection_call_sync(
                                 m_connection, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                 "RequestName", g_variant_new("(su)", "org.freedesktop.Notifications", 4u),
                                 G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &error)
                           : nullptr;
        guint32 result = 0;
        if (reply) {
            g_variant_get(reply, "(u)", &result);
            g_variant_unref(reply);
        }
        if (result != 1) problem = error ? error->message : "could not own org.freedesktop.Notifications";
        g_clear_error(&error);
    }
    // Unregistering comes first, while the connection is open, since the registration holds a
    // pointer to this object. Closing the connection makes the bus release the name, so the next
    // test's service can own it.
    ~FakeNotificationService() {
        if (m_registration) g_dbus_connection_unregister_object(m_connection, m_registration);
        if (m_node) g_dbus_node_info_unref(m_node);
        if (m_connection) {
            g_dbus_connection_close_sync(m_connection, nullptr, nullptr);
            g_object_unref(m_connection);
        }
    }

    // The user clicks the notification's body: its "default" action.
    void activate(guint32 id) {
        // With no destination the signal is broadcast, and the id tells the receiver which
        // notification was meant. It must be an id that an earlier Notify was answered with.
        g_dbus_connection_emit_signal(m_connection, nullptr, "/org/freedesktop/Notifications",
                                      "org.freedesktop.Notifications", "ActionInvoked",
                                      g_variant_new("(us)", id, "default"), nullptr);
        // Emitting just queues the message; the flush waits until it has been written to the bus.
        g_dbus_connection_flush_sync(m_connection, nullptr, nullptr);
    }

    std::string problem;
    std::vector<Shown> shown;

private:
    static void onCall(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                       GVariant* parameters, GDBusMethodInvocation* invocation, gpointer data) {
        auto* self = static_cast<FakeNotificationService*>(data);
        std::string name = method;
        if (name == "Notify") {
            const gchar *appName, *icon, *summary, *body;
            guint32 replaces;
            GVariantIter* actions;
            GVariant* hints;
            gint32 timeout;
            // The strings marked with & are borrowed from parameters and must not be freed. The
            // actions iterator and the hints are handed over to this function, hence the two
            // releases below.
            g_variant_get(parameters, "(&su&s&s&sas@a{sv}i)", &appName, &replaces, &icon, &summary, &body, &actions,
                          &hints, &timeout);
            // A non-zero replaces keeps its id; otherwise a new one is counted up. Two new
            // notifications get 1 and 2, and a third call replacing 1 gets 1 again. Zero is never
            // handed out, as in Notify it means that nothing is replaced.
            Shown shown{appName, summary, body, {}, replaces ? replaces : ++self->m_lastId};
            const gchar* action;
            while (g_variant_iter_next(actions, "&s", &action)) shown.actions.push_back(action);
            g_variant_iter_free(actions);
            g_variant_unref(hints);
            self->shown.push_back(shown);
            g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", shown.id));
        } else if (name == "CloseNotification") {
            g_dbus_method_invocation_return_value(invocation, nullptr);
        } else if (name == "GetCapabilities") {
            // Announces "actions", in keeping with activate(), which answers a notification with
            // one.
            const gchar* caps[] = {"actions", "body", nullptr};
            g_dbus_method_invocation_return_value(invocation, g_variant_new("(^as)", caps));
        } else {
            // What is left is GetServerInformation, the one other method in the XML.
            g_dbus_method_invocation_return_value(invocation, g_variant_new("(ssss)", "fake", "brevalon", "1", "1.2"));
        }
    }

    GDBusConnection* m_connection = nullptr;
    GDBusNodeInfo* m_node = nullptr;
    guint m_registration = 0;
    guint32 m_lastId = 0;
};

// Local time as "HH:MM", for example "09:05": five characters and the terminator, which fit in the
// buffer.
std::string currentMinute() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[8];
    std::strftime(text, sizeof text, "%H:%M", &local);
    return text;
}

}  // namespace

// One GNotification through the session bus: what the desktop's service receives, and the
// app action that runs when the user activates it.
TEST(DesktopNotification, ReachesTheSessionsServiceAndItsActivationRunsTheAppAction) {
    FakeNotificationService service;
    ASSERT_EQ(service.problem, "");
    GApplication* app = g_application_new("com.brevalon.Brevalon.NotificationTest", G_APPLICATION_DEFAULT_FLAGS);
    int activations = 0;
    GSimpleAction* action = g_simple_action_new(reminders::showTomorrowAction, nullptr);
    // The swapped connection passes the counter as the first argument, so the handler can take it
    // directly. The plus turns the lambda into the plain function pointer that G_CALLBACK needs.
    g_signal_connect_swapped(action, "activate", G_CALLBACK(+[](int* count) { ++*count; }), &activations);
    g_action_map_add_action(G_ACTION_MAP(app), G_ACTION(action));
    g_object_unref(action);
    ASSERT_TRUE(g_application_register(app, nullptr, nullptr));

    gtk::GioDesktopNotifier notifier(app);
    // The second date is the day of the reminder, so both items, due on the 17th, count as
    // tomorrow's. Each item gives its text before its subject, while the expected body puts the
    // subject first.
    auto notice = reminders::dailyNotice(
        {{"1", "练习册第 12 页", "数学", {2026, 12, 17}}, {"2", "背单词", "英语", {2026, 12, 17}}}, {2026, 12, 16});
    ASSERT_TRUE(notice);
    notifier.show(*notice);
    ASSERT_TRUE(WebHarness::spinUntil([&] { return !service.shown.empty(); }, 10s));
    const auto& shown = service.shown.front();
    EXPECT_EQ(shown.summary, "明天有 2 项作业未完成");
    EXPECT_EQ(shown.body, "数学：练习册第 12 页\n英语：背单词");
    EXPECT_NE(std::find(shown.actions.begin(), shown.actions.end(), "default"), shown.actions.end());

    service.activate(shown.id);
    EXPECT_TRUE(WebHarness::spinUntil([&] { return activations == 1; }, 10s));
    g_object_unref(app);
}

TEST(GlibLocalCalendar, AgreesWithTheSystemsLocalTime) {
    gtk::GlibLocalCalendar calendar;
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm counts years from 1900 and months from 0, hence the two corrections.
    LocalDate today{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
    EXPECT_EQ(calendar.dateAt(static_cast<double>(now)), today);
    // The minute of the day drops the seconds: at 14:30:25 it is 870, and the instant must lie 25
    // seconds before now. Using one reading of the clock throughout keeps the checks valid when a
    // minute or the day turns meanwhile.
    double start = calendar.instantOf(today, local.tm_hour * 60 + local.tm_min);
    EXPECT_LE(start, static_cast<double>(now));
    EXPECT_GT(start + 60, static_cast<double>(now));
}

// The whole road: the real page hands over an item due tomorrow, the reminder comes as a
// desktop notification, and activating it shows the board's "明天" view.
TEST_F(AppTest, ReminderOfThePagesItemOpensTheBoardOnTomorrow) {
    FakeNotificationService service;
    ASSERT_EQ(service.problem, "");
    start();
    ASSERT_TRUE(waitFor("ready", 1));
    ReminderScheduler& reminders = *app->reminders();

    // Picks the due date through the page's own select box and returns the option's value. That
    // value is compared below with the date the scheduler received, so page and app must agree on
    // its text form. Null means no option begins with "明天".
    auto added = WebHarness::evaluateIn(page(), R"(
      var select = document.getElementById('add-due');
      var tomorrow = null;
      for (var i = 0; i < select.options.length; i++)
        if (select.options[i].textContent.indexOf('明天') === 0) tomorrow = select.options[i].value;
      if (!tomorrow) return null;
      select.value = tomorrow;
      document.getElementById('add-text').value = '练习册第 12 页';
      document.getElementById('add-btn').click();
      return tomorrow;)");
    ASSERT_TRUE(added && added->is_string()) << (added ? added->dump() : "no answer");
    ASSERT_TRUE(waitFor("reminders", 1));
    ASSERT_TRUE(WebHarness::spinUntil([&] { return reminders.reminders().size() == 1; }, 10s));
    EXPECT_EQ(reminders.reminders().front().due.text(), added->get<std::string>());
    EXPECT_EQ(reminders.reminders().front().text, "练习册第 12 页");

    // The set time is this minute, so it has passed: today's reminder comes at once.
    reminders.setTime(currentMinute());
    // Switched on after the time is set, so the scheduler already has the passed time when it
    // starts reminding.
    reminders.setEnabled(true);
    ASSERT_TRUE(WebHarness::spinUntil([&] { return !service.shown.empty(); }, 10s));
    EXPECT_EQ(service.shown.front().summary, "明天有 1 项作业未完成");
    EXPECT_NE(service.shown.front().body.find("练习册第 12 页"), std::string::npos);

    service.activate(service.shown.front().id);
    EXPECT_TRUE(WebHarness::spinUntil(
        [&] {
            // The script yields false while the tab is missing, and an empty answer also counts as
            // not yet, so the loop simply tries again.
            auto selected = WebHarness::evaluateIn(page(),
                                                   "var t = document.getElementById('tab-tomorrow'); return !!t && "
                                                   "t.getAttribute('aria-selected') === 'true';");
            return selected && *selected == Json(true);
        },
        10s));
}

// With reminders in the background, closing the window hides it and the app runs on;
// activating the app shows the same window again.
TEST_F(AppTest, ClosingTheWindowKeepsTheAppWhenRemindingInTheBackground) {
    start();
    ASSERT_TRUE(waitFor("ready", 1));
    app->reminders()->setEnabled(true);
    app->reminders()->setBackground(true);
    // Kept to compare with the app's window after closing: the same pointer proves that the window
    // was hidden and not made anew.
    GtkWindow* shown = window().window();
    gtk_window_close(shown);
    ASSERT_TRUE(WebHarness::spinUntil([&] { return !gtk_widget_get_visible(GTK_WIDGET(shown)); }, 5s));
    ASSERT_NE(app->window(), nullptr);
    EXPECT_EQ(app->window()->window(), shown);
    auto entry = profile / "config" / "autostart" / "com.brevalon.Brevalon.desktop";
    EXPECT_TRUE(std::filesystem::exists(entry)) << entry;

    g_application_activate(G_APPLICATION(gtk_window_get_application(shown)));
    EXPECT_TRUE(WebHarness::spinUntil([&] { return gtk_widget_get_visible(GTK_WIDGET(shown)); }, 5s));

    app->reminders()->setBackground(false);
    // Checked without spinning the loop, so setBackground must have removed the autostart entry by
    // the time it returns.
    EXPECT_FALSE(std::filesystem::exists(entry));
}
