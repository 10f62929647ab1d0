#pragma once

#include <string_view>

#include "base/json.h"

namespace brevalon {

// parseJson for text that came from a JavaScript string (the bridge): a \uD800-\uDFFF escape
// that is not part of a pair, which JSON.stringify writes for a lone UTF-16 surrogate, reads as
// U+FFFD instead of failing the whole text. Everything else is as strict as parseJson. Files
// and servers keep the strict reader: only script strings are UTF-16 that may hold such halves.
Result<Json> parseJsonFromScript(std::string_view text);

}  // namespace brevalon
