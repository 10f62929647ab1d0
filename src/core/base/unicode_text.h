#pragma once

#include <cstddef>
#include <string_view>

namespace brevalon {

// Text as users perceive it, for UTF-8 text typed into a field. Bytes that are not valid
// UTF-8 count as one replacement character each.

// The number of user-perceived characters (extended grapheme clusters): "👨‍👩‍👧" is one,
// "e" followed by a combining acute accent is one.
std::size_t graphemeCount(std::string_view utf8);

// Equal under Unicode canonical equivalence: "é" precomposed equals "e" + U+0301.
bool canonicallyEqual(std::string_view a, std::string_view b);

}  // namespace brevalon
