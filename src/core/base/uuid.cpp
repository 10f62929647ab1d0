#include "base/uuid.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <random>

namespace brevalon {

// Straight from the kernel's generator (the library's "getentropy" source, which throws where
// there is none): the board host names its first load with one at start, and OpenSSL's
// generator set up its providers and configuration for that alone (about 2 MiB of its pages).
std::string makeUuid() {
    std::random_device entropy("getentropy");
    std::array<std::uint8_t, 16> b{};
    for (std::size_t i = 0; i < b.size(); i += 4) {
        auto word = static_cast<std::uint32_t>(entropy());
        for (std::size_t k = 0; k < 4; ++k) b[i + k] = static_cast<std::uint8_t>(word >> (8 * k));
    }
    b[6] = static_cast<std::uint8_t>((b[6] & 0x0F) | 0x40);
    b[8] = static_cast<std::uint8_t>((b[8] & 0x3F) | 0x80);
    char text[37];
    std::snprintf(text, sizeof text, "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X", b[0], b[1],
                  b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
    return text;
}

}  // namespace brevalon
