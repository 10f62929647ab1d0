/*
 * Reads and writes the three stamp members of an update document. Absent members are no error in
 * decode, and encodeInto leaves them out rather than writing null.
 */
#include "update/document_stamp.h"

#include "base/utc_time.h"

namespace brevalon {

Result<DocumentStamp> DocumentStamp::decode(const Json& object) {
    BREVALON_TRY(auto channel, optionalString(object, "channel"));
    BREVALON_TRY(auto sequence, optionalInt64(object, "sequence"));
    if (sequence && *sequence < 1) return Error::format("sequence: below 1");
    BREVALON_TRY(auto expires, optionalString(object, "expires"));
    // The time is only checked here; the text is stored as it was written.
    if (expires && !parseUtcTimestamp(*expires))
        return Error::format("expires: not an RFC 3339 UTC time such as 2027-03-17T00:00:00Z");
    return DocumentStamp{std::move(channel), sequence, std::move(expires)};
}

void DocumentStamp::encodeInto(Json& object) const {
    if (channel) object["channel"] = *channel;
    if (sequence) object["sequence"] = *sequence;
    if (expires) object["expires"] = *expires;
}

}  // namespace brevalon
