#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "base/result.h"
#include "update/document_stamp.h"

namespace brevalon {

// One cloud document of docs.json.
struct DocEntry {
    std::string id;
    std::string title;
    std::string updated;  // display text, never parsed
    std::string body;     // plain text

    static Result<DocEntry> decode(const Json& j);
    bool operator==(const DocEntry&) const = default;
};

// docs.json of a channel. One bad entry, or a listed key of the wrong type (even the unused
// version), makes the whole file unreadable.
struct DocsResponse {
    std::optional<std::string> version;
    std::vector<DocEntry> docs;  // in the file's order
    // channel, sequence and expires: required when documents are signed.
    DocumentStamp stamp{};

    // The largest docs.json the app reads (it holds the file in memory), and so the largest the
    // publisher writes.
    static constexpr std::int64_t maxBytes = 4 << 20;

    static Result<DocsResponse> decode(const Json& j);
    // JSON text with no member named twice in any object, then decode.
    static Result<DocsResponse> parse(std::string_view text);
};

}  // namespace brevalon
