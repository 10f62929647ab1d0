#pragma once

#include <string>

#include "ui/screen.h"

namespace brevalon {

class Settings;

// The prompt in front of Settings while an access password is set. The root screen shows
// this instead of the settings screen while isLocked() is true, and calls lock() when the
// application goes to the background. A correct entry keeps Settings open until then.
//
// Opening Settings with no password counts as open too, so setting a password from inside
// Settings does not shut the user out on the spot; the lock applies from the next
// background.
class AccessLockView : public ui::Screen {
public:
    explicit AccessLockView(Settings& settings);

    // True while a password is set and this session has not been unlocked. Not const: with
    // no password set the session counts as unlocked from this moment.
    bool isLocked();
    void lock();

    const std::string& entry() const { return m_entry; }
    const std::string& err() const { return m_err; }

    ui::Node body() override;
    void unlock();

private:
    Settings& m_settings;
    bool m_locked = true;
    std::string m_entry;
    std::string m_err;
};

}  // namespace brevalon
