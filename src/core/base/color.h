#pragma once

namespace brevalon {

// An opaque sRGB colour, each channel in 0...1.
struct Color {
    double red = 0;
    double green = 0;
    double blue = 0;

    bool operator==(const Color&) const = default;
};

}  // namespace brevalon
