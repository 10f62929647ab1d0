/*
 * Walks UTF-8 with ICU's macros to trim text at both ends and to count scalars. Both public trims
 * share one template and differ only in the predicate that picks what to drop. The hex digit
 * lookup stands apart and looks at one ASCII character at a time.
 */
#include "base/text.h"

#include <unicode/utf8.h>

#include <cstdint>

namespace brevalon {

namespace {

bool isSpaceOrTab(UChar32 c) {
    return c == U'\t' || c == U' ' || c == 0xa0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200a) || c == 0x202f ||
           c == 0x205f || c == 0x3000;
}

bool isLineBreak(UChar32 c) {
    return c == U'\n' || c == U'\r' || c == 0x0b || c == 0x0c || c == 0x85 || c == 0x2028 || c == 0x2029;
}

// Drops leading and trailing scalars for which drop() holds; stops at anything else,
// including a malformed sequence (U8_NEXT/U8_PREV give a negative value for those).
template <class Pred>
std::string trim(std::string_view text, Pred drop) {
    const auto* s = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int32_t>(text.size());
    std::int32_t begin = 0;
    while (begin < length) {
        // A trial position: begin moves on only after the scalar is known to be dropped, so the
        // first kept one stays whole.
        std::int32_t next = begin;
        UChar32 c;
        U8_NEXT(s, next, length, c);
        if (c < 0 || !drop(c)) break;
        begin = next;
    }
    std::int32_t end = length;
    // Text made only of dropped scalars has begin == end here, so the loop is skipped and the
    // result is empty.
    while (end > begin) {
        std::int32_t previous = end;
        UChar32 c;
        U8_PREV(s, begin, previous, c);
        if (c < 0 || !drop(c)) break;
        end = previous;
    }
    return std::string(text.substr(static_cast<std::size_t>(begin), static_cast<std::size_t>(end - begin)));
}

}  // namespace

std::string trimSpacesAndTabs(std::string_view text) {
    return trim(text, isSpaceOrTab);
}

std::string trimWhitespaceAndNewlines(std::string_view text) {
    return trim(text, [](UChar32 c) { return isSpaceOrTab(c) || isLineBreak(c); });
}

std::size_t scalarCount(std::string_view text) {
    const auto* s = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int32_t>(text.size());
    std::size_t count = 0;
    for (std::int32_t i = 0; i < length; ++count) {
        UChar32 c;
        // Moves i on by at least one byte even for malformed input, so the loop ends; the two
        // bytes C3 A9 add one to the count.
        U8_NEXT(s, i, length, c);
    }
    return count;
}

int hexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace brevalon
