#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/json.h"
#include "base/result.h"

namespace brevalon {

// Where and when an update document (version.json, docs.json) belongs, signed with the rest of
// it: the channel it was made for, its place in that channel's order (the publisher raises the
// sequence with every release) and the instant after which it may no longer be used. A
// signature alone proves who wrote a document, not that it is the current one for this place.
// In the document these are the top-level members "channel", "sequence" and "expires".
struct DocumentStamp {
    std::optional<std::string> channel;
    std::optional<std::int64_t> sequence;  // a JSON integer, at least 1
    std::optional<std::string> expires;    // RFC 3339 UTC, "2027-03-17T00:00:00Z" (base/utc_time.h)

    // Reads the three members by the reading rules of the update files; a sequence below 1 or
    // an expires in any other spelling makes the document unreadable.
    static Result<DocumentStamp> decode(const Json& object);
    // Writes the members that are present into object.
    void encodeInto(Json& object) const;
    // Whether all three are there, as every signed document must have them.
    bool complete() const { return channel && sequence && expires; }

    bool operator==(const DocumentStamp&) const = default;
};

}  // namespace brevalon
