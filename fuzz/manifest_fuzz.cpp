// What the update server sends: version.json and docs.json bodies. Any bytes decode or are
// refused without harm, and a release history that decodes is written back as the same records.
// The strict reader of signed documents agrees with the plain one wherever it accepts, and an
// expiry a manifest was read with is written back in the same spelling.
#include "base/utc_time.h"
#include "fuzz_check.h"
#include "update/docs_response.h"
#include "update/manifest.h"

using namespace brevalon;

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    auto bytes = fuzz::text(data, size);
    // Whatever the bytes, reading them gives a value or a refusal: which one is not the point here.
    (void)DocsResponse::parse(bytes);
    auto parsed = parseJson(bytes);
    if (!parsed) return 0;
    (void)Manifest::decode(*parsed);
    if (auto strict = parseJsonRefusingDuplicates(bytes)) FUZZ_CHECK(*strict == *parsed);
    if (auto manifest = Manifest::parse(bytes); manifest && manifest->stamp.expires) {
        auto instant = parseUtcTimestamp(*manifest->stamp.expires);
        FUZZ_CHECK(instant && formatUtcTimestamp(*instant) == *manifest->stamp.expires);
    }
    (void)DocsResponse::decode(*parsed);
    if (auto history = decodeReleaseEntries(*parsed)) {
        auto again = decodeReleaseEntries(encodeReleaseEntries(*history));
        FUZZ_CHECK(again && *again == *history);
    }
    return 0;
}
