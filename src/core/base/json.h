#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "base/result.h"

namespace brevalon {

using Json = nlohmann::json;

// Parses JSON text. Never throws: invalid syntax, invalid UTF-8 and nesting deeper than
// maxJsonDepth are errors. The depth limit keeps every later recursive walk (dump, compare)
// far from the end of the stack whatever a page or a server sends.
inline constexpr int maxJsonDepth = 512;
Result<Json> parseJson(std::string_view text);
// parseJson for documents that must mean one thing to every reader (signed update files): an
// object that names a member twice is an error too, where parseJson keeps the last one.
Result<Json> parseJsonRefusingDuplicates(std::string_view text);

// The two writers of the system. Neither escapes "/"; strings that are not valid UTF-8
// have their bad bytes replaced by U+FFFD instead of throwing.
std::string compactJson(const Json& value);  // no whitespace
std::string prettyJson(const Json& value);   // two-space indent, object keys sorted

// Member readers for decoders. Each applies one reading rule in one place:
// required* fail when the member is missing, null or of another type;
// optional* give nullopt when missing or null and fail when present with another type.
Result<std::string> requiredString(const Json& object, const char* key);
Result<std::optional<std::string>> optionalString(const Json& object, const char* key);
Result<std::int64_t> requiredInt64(const Json& object, const char* key);
Result<std::optional<std::int64_t>> optionalInt64(const Json& object, const char* key);
Result<bool> requiredBool(const Json& object, const char* key);
Result<std::optional<bool>> optionalBool(const Json& object, const char* key);

}  // namespace brevalon
