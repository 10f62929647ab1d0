#pragma once

namespace brevalon {

enum class ImpactStyle { Light, Medium, Heavy };

// One impact feedback, played at once. Silent where the device has none.
class Haptics {
public:
    virtual ~Haptics() = default;
    virtual void impact(ImpactStyle style) = 0;
};

}  // namespace brevalon
