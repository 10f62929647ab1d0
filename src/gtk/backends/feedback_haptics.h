#pragma once

#include "platform/haptics.h"

namespace brevalon::gtk {

// Impact feedback through the feedback daemon (feedbackd) of Linux phones. Silent when no
// daemon answers, as on most desktops.
class FeedbackHaptics : public Haptics {
public:
    FeedbackHaptics();
    ~FeedbackHaptics() override;
    FeedbackHaptics(const FeedbackHaptics&) = delete;
    FeedbackHaptics& operator=(const FeedbackHaptics&) = delete;

    void impact(ImpactStyle style) override;

private:
    bool m_available;
};

}  // namespace brevalon::gtk
