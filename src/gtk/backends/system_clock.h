/*
 * Offers wall-clock seconds through the Clock interface, keeping no state.
 */
#pragma once

#include "platform/clock.h"

namespace brevalon::gtk {

class SystemClock : public Clock {
public:
    double now() const override;
};

}  // namespace brevalon::gtk
