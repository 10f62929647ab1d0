#pragma once

#include "base/color.h"

namespace brevalon {

// The native chrome's accent: the tint of header bars, tab and view-switcher bars and the
// selected segment of segmented controls, for every window of the app. Main thread only.
class AccentSink {
public:
    virtual ~AccentSink() = default;
    virtual void setAccent(const Color& accent) = 0;
};

}  // namespace brevalon
