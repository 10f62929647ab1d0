#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/main_queue.h"

namespace brevalon {

// Judges one load of the board page at a time by what the web engine reports of it, so that a
// page that cannot start is told from a device that is slow: only time in which the page's web
// process answers counts against the page.
// - Slow: the page has not posted "ready" within readyLimit of answering time after its
//   document loaded, or its document has not loaded within loadLimit of answering time (a busy
//   or sleeping device, a process paused, do not count);
// - Hung: the web process has not answered for hangLimit in a row, before "ready" or after;
// - Crashed: the web process ended before "ready" or after.
// Each load is judged once before "ready"; after it, every hang and every crash is reported.
// Time is counted in ticks of the main queue, so a device asleep counts nothing. Main thread only.
class PageWatch {
public:
    enum class Failure { Slow, Hung, Crashed };
    using Report = std::function<void(Failure failure, bool beforeReady)>;

    static constexpr std::chrono::milliseconds tick{1000};
    struct Limits {
        std::chrono::milliseconds readyLimit{10000};
        std::chrono::milliseconds loadLimit{30000};
        std::chrono::milliseconds hangLimit{30000};
    };

    PageWatch(MainQueue& queue, Limits limits, Report report);

    void loadStarted();
    void documentLoaded();
    void responsivenessChanged(bool responsive);
    void ready();
    void processEnded();

    bool watching() const { return m_state != nullptr; }
    bool isReady() const { return m_state && m_state->ready; }

private:
    struct State {
        std::uint64_t load = 0;
        bool loaded = false;
        bool ready = false;
        bool responsive = true;
        bool judged = false;  // a failure before "ready" was reported
        std::chrono::milliseconds answering{0};
        std::chrono::milliseconds silent{0};
        bool ticking = false;
    };

    void keepTicking();
    void onTick(std::uint64_t load);
    void fail(Failure failure);

    MainQueue& m_queue;
    Limits m_limits;
    Report m_report;
    std::uint64_t m_loads = 0;
    std::shared_ptr<State> m_state;
    PostedTask m_tick;
};

}  // namespace brevalon
