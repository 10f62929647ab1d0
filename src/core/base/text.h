#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace brevalon {

// Trimming as users expect from text fields. "Spaces" are the Unicode space separators
// (U+0020, U+00A0, U+3000 and the rest of category Zs) together with the tab; line breaks
// are LF, CR, VT, FF, U+0085, U+2028 and U+2029. Bytes that are not valid UTF-8 are kept.
std::string trimSpacesAndTabs(std::string_view text);
std::string trimWhitespaceAndNewlines(std::string_view text);

// The value of one hexadecimal digit (either letter case), or -1 for any other character.
int hexDigitValue(char c);

// Number of Unicode scalar values in UTF-8 text (a malformed sequence counts as one).
std::size_t scalarCount(std::string_view text);

}  // namespace brevalon
