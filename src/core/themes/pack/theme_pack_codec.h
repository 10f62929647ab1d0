#pragma once

#include <string>
#include <string_view>

#include "base/json.h"
#include "base/result.h"
#include "themes/pack/theme_pack.h"

namespace brevalon::ThemePackCodec {

// The text the signature covers: nine "label=value" lines joined by line feeds, maps written
// as key:value entries joined by ",", keys ordered by their NFC scalar values. Nothing is
// escaped, so a value holding ":" or "," can make two different maps sign alike; the format
// is shared with the issuing app and cannot change here.
std::string canonicalString(const ThemePack& pack);

// Compact (pretty false): no whitespace, "/" written as "\/" — the form of the library file.
// Pretty: indented, keys sorted at every level, "/" unescaped — the form handed to the page.
Result<std::string> encode(const ThemePack& pack, bool pretty);

// All ten keys are required, with their exact JSON types; anything else is an error.
Result<ThemePack> decode(std::string_view bytes);
// The same rules for a pack already parsed, as an element of the library file or an envelope.
Result<ThemePack> decodeValue(const Json& value);

}  // namespace brevalon::ThemePackCodec
