#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace brevalon {

// An instant written as RFC 3339 date-time in UTC, in the one spelling update files use:
// "2027-03-17T00:00:00Z" (upper-case "T" and "Z", whole seconds, no offset). Values are
// seconds since 1970-01-01T00:00:00Z.
std::optional<std::int64_t> parseUtcTimestamp(std::string_view text);
// The spelling above; years outside 0001…9999 cannot be written and give nullopt.
std::optional<std::string> formatUtcTimestamp(std::int64_t seconds);

}  // namespace brevalon
