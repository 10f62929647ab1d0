#pragma once

#include "platform/main_queue.h"

namespace brevalon::gtk {

// The main queue over GLib's default main context. Safe to post from any thread.
class GlibMainQueue : public MainQueue {
public:
    void post(std::function<void()> task) override;
    PostedTask postAfter(std::chrono::milliseconds delay, std::function<void()> task) override;
};

}  // namespace brevalon::gtk
