/*
 * Converts UTF-8 to ICU's UTF-16 strings, then counts user-perceived characters with a break
 * iterator or compares two texts by their canonical decompositions.
 */
#include "base/unicode_text.h"

#include <memory>

#include <unicode/brkiter.h>
#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

namespace brevalon {

namespace {

icu::UnicodeString fromUtf8(std::string_view utf8) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
}

}  // namespace

std::size_t graphemeCount(std::string_view utf8) {
    icu::UnicodeString text = fromUtf8(utf8);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> it(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    // Falls back to code points, so "e" plus a combining accent then counts as 2 instead of 1.
    if (U_FAILURE(status) || !it) return static_cast<std::size_t>(text.countChar32());
    it->setText(text);
    std::size_t count = 0;
    // The start is not reported by next(), so boundaries and clusters match in number; empty text
    // gives 0.
    for (int32_t pos = it->next(); pos != icu::BreakIterator::DONE; pos = it->next()) ++count;
    return count;
}

bool canonicallyEqual(std::string_view a, std::string_view b) {
    // Identical bytes are equal even when ICU cannot supply its normalizer.
    if (a == b) return true;
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
    if (U_FAILURE(status)) return false;
    icu::UnicodeString na = nfd->normalize(fromUtf8(a), status);
    icu::UnicodeString nb = nfd->normalize(fromUtf8(b), status);
    return U_SUCCESS(status) && na == nb;
}

}  // namespace brevalon
