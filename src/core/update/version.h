#pragma once

#include <string_view>

namespace brevalon {

// The one version comparison of the system: true when candidate is newer than reference.
// Versions are dot-separated whole numbers; empty pieces and pieces that are not a signed
// 64-bit decimal number are dropped (not read as 0), a missing place counts as 0, and equal
// versions are not newer. So 1.0.10 > 1.0.9, 1.2 == 1.2.0 and "2.0-beta" reads as 2.
bool isNewer(std::string_view candidate, std::string_view reference);

}  // namespace brevalon
