// Any three texts as versions: the comparison is a strict weak order (never "newer than
// itself", never newer both ways, transitive, and versions that tie tie with everything alike),
// and a trailing zero place or a trailing piece that is not a number changes nothing.
#include <fuzzer/FuzzedDataProvider.h>

#include "fuzz_check.h"
#include "update/version.h"

using namespace brevalon;

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    std::string a = input.ConsumeRandomLengthString(256);
    std::string b = input.ConsumeRandomLengthString(256);
    std::string c = input.ConsumeRemainingBytesAsString();

    FUZZ_CHECK(!isNewer(a, a));
    bool ab = isNewer(a, b), ba = isNewer(b, a);
    FUZZ_CHECK(!(ab && ba));
    bool bc = isNewer(b, c), cb = isNewer(c, b);
    bool ac = isNewer(a, c), ca = isNewer(c, a);
    if (ab && bc) FUZZ_CHECK(ac);
    if (ba && cb) FUZZ_CHECK(ca);
    if (!ab && !ba) FUZZ_CHECK(ac == bc && ca == cb);

    for (const char* tail : {".0", ".", ".beta", ".-", ".99999999999999999999"}) {
        FUZZ_CHECK(isNewer(a + tail, b) == ab);
        FUZZ_CHECK(isNewer(b, a + tail) == ba);
    }
    return 0;
}
