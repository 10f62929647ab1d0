#pragma once

#include <string>

namespace brevalon {

// One desktop notification. A notice with the id of one still shown replaces it.
struct DesktopNotice {
    std::string id;
    std::string title;
    std::string body;
    // The app action (by name, without "app.") run when the user activates the notice.
    std::string action;
};

// The desktop's notification service, as the app's own notifications. Delivery is best
// effort: without a notification service a notice is lost, and nothing reports it.
// Main thread only.
class DesktopNotifier {
public:
    virtual ~DesktopNotifier() = default;
    virtual void show(const DesktopNotice& notice) = 0;
    virtual void withdraw(const std::string& id) = 0;
};

}  // namespace brevalon
