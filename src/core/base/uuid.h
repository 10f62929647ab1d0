#pragma once

#include <string>

namespace brevalon {

// A random (version 4) UUID in upper-case canonical form, from the system's CSPRNG.
std::string makeUuid();

}  // namespace brevalon
