/*
 * Logs notices and withdrawn ids in two lists. Withdrawing leaves the notice in shown, so tests
 * check the two lists separately.
 */
#pragma once

#include <string>
#include <vector>

#include "platform/desktop_notifier.h"

namespace brevalon::fakes {

class RecordingNotifier : public DesktopNotifier {
public:
    void show(const DesktopNotice& notice) override { shown.push_back(notice); }
    void withdraw(const std::string& id) override { withdrawn.push_back(id); }

    std::vector<DesktopNotice> shown;
    std::vector<std::string> withdrawn;
};

}  // namespace brevalon::fakes
