// parseJson on any bytes, and the two writers' round trip on whatever it accepts.
#include "base/json.h"
#include "fuzz_check.h"

using namespace brevalon;

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    auto parsed = parseJson(fuzz::text(data, size));
    if (!parsed) return 0;

    // What we write, we read back as the same value, and writing it again gives the same text.
    auto compact = compactJson(*parsed);
    auto pretty = prettyJson(*parsed);
    auto fromCompact = parseJson(compact);
    auto fromPretty = parseJson(pretty);
    FUZZ_CHECK(fromCompact && *fromCompact == *parsed);
    FUZZ_CHECK(fromPretty && *fromPretty == *parsed);
    FUZZ_CHECK(compactJson(*fromCompact) == compact);
    FUZZ_CHECK(prettyJson(*fromPretty) == pretty);
    return 0;
}
