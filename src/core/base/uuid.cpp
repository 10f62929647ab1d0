#include "base/uuid.h"

#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace brevalon {

// Straight from the kernel's generator: the board host names its first load with one at start,
// and asking OpenSSL's generator instead set up its providers and configuration for that alone
// (about 2 MiB of its code and tables touched, for 16 bytes).
std::string makeUuid() {
    std::array<std::uint8_t, 16> b{};
    if (getentropy(b.data(), b.size()) != 0) std::abort();
    b[6] = static_cast<std::uint8_t>((b[6] & 0x0F) | 0x40);
    b[8] = static_cast<std::uint8_t>((b[8] & 0x3F) | 0x80);
    char text[37];
    std::snprintf(text, sizeof text, "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X", b[0], b[1],
                  b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
    return text;
}

}  // namespace brevalon
