/*
 * Reports a time that stands still until a test assigns seconds, whatever ManualMainQueue's
 * virtual time does.
 */
#pragma once

#include "platform/clock.h"

namespace brevalon::fakes {

class FixedClock : public Clock {
public:
    explicit FixedClock(double seconds = 1'800'000'000.0) : seconds(seconds) {}
    double now() const override { return seconds; }
    double seconds;
};

}  // namespace brevalon::fakes
