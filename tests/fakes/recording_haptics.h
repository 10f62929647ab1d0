/*
 * Appends the style of each impact to a list that tests read in call order.
 */
#pragma once

#include <vector>

#include "platform/haptics.h"

namespace brevalon::fakes {

class RecordingHaptics : public Haptics {
public:
    void impact(ImpactStyle style) override { impacts.push_back(style); }
    std::vector<ImpactStyle> impacts;
};

}  // namespace brevalon::fakes
