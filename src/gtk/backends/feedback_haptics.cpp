#include "gtk/backends/feedback_haptics.h"

#define LIBFEEDBACK_USE_UNSTABLE_API
#include <libfeedback.h>

namespace brevalon::gtk {

namespace {

// The feedback theme decides what each event feels like; these are the events whose
// default patterns come closest to a light, medium and heavy tap.
const char* eventName(ImpactStyle style) {
    switch (style) {
        case ImpactStyle::Heavy:
            return "window-close";
        case ImpactStyle::Medium:
            return "button-pressed";
        case ImpactStyle::Light:
            break;
    }
    return "button-released";
}

void triggered(GObject* event, GAsyncResult* result, gpointer) {
    lfb_event_trigger_feedback_finish(LFB_EVENT(event), result, nullptr);  // nobody to tell
}

}  // namespace

FeedbackHaptics::FeedbackHaptics() : m_available(lfb_init("com.brevalon.Brevalon", nullptr)) {}

FeedbackHaptics::~FeedbackHaptics() {
    if (m_available) lfb_uninit();
}

void FeedbackHaptics::impact(ImpactStyle style) {
    if (!m_available) return;
    LfbEvent* event = lfb_event_new(eventName(style));
    // Haptics only: the page asked for a tap, not a sound.
    lfb_event_set_feedback_profile(event, "quiet");
    lfb_event_trigger_feedback_async(event, nullptr, &triggered, nullptr);
    g_object_unref(event);  // the pending call holds its own reference
}

}  // namespace brevalon::gtk
