#include "update/page_watch.h"

#include <utility>

#include "platform/main_queue.h"

namespace brevalon {

PageWatch::PageWatch(MainQueue& queue, Limits limits, Report report)
    : m_queue(queue), m_limits(limits), m_report(std::move(report)) {}

void PageWatch::loadStarted() {
    m_state = std::make_shared<State>();
    m_state->load = ++m_loads;
    keepTicking();
}

void PageWatch::documentLoaded() {
    if (!m_state || m_state->loaded) return;
    m_state->loaded = true;
    m_state->answering = {};  // from here on, the time to "ready"
    keepTicking();
}

void PageWatch::responsivenessChanged(bool responsive) {
    if (!m_state) return;
    m_state->responsive = responsive;
    if (responsive) m_state->silent = {};
    keepTicking();
}

void PageWatch::ready() {
    if (m_state) m_state->ready = true;
}

void PageWatch::processEnded() {
    if (m_state) fail(Failure::Crashed);
}

// Ticks run only while there is something to count: a page not yet ready, or a web process that
// does not answer.
void PageWatch::keepTicking() {
    State& state = *m_state;
    bool counting = (!state.ready && !state.judged) || !state.responsive;
    if (state.ticking || !counting) return;
    state.ticking = true;
    m_tick = m_queue.postAfter(tick, [this, load = state.load] { onTick(load); });
}

void PageWatch::onTick(std::uint64_t load) {
    if (!m_state || m_state->load != load) return;
    State& state = *m_state;
    state.ticking = false;
    if (!state.responsive) {
        state.silent += tick;
        if (state.silent >= m_limits.hangLimit) {
            state.silent = {};
            fail(Failure::Hung);
        }
    } else if (!state.ready && !state.judged) {
        state.answering += tick;
        if (state.answering >= (state.loaded ? m_limits.readyLimit : m_limits.loadLimit)) fail(Failure::Slow);
    }
    if (m_state && m_state->load == load) keepTicking();
}

void PageWatch::fail(Failure failure) {
    auto state = m_state;
    bool beforeReady = !state->ready;
    if (beforeReady && std::exchange(state->judged, true)) return;
    // A crash ends what there was to watch of this load; the report may start the next one.
    if (failure == Failure::Crashed) m_state.reset();
    m_report(failure, beforeReady);
}

}  // namespace brevalon
