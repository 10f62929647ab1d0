// URL text from opened links, bridge URLs and manifests: parsing and decoding never harm.
#include "base/url.h"
#include "fuzz_check.h"

using namespace brevalon;

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    auto text = fuzz::text(data, size);
    if (auto parts = parseUrl(text); parts && parts->query) parseQueryItems(*parts->query);
    parseQueryItems(text);
    FUZZ_CHECK(percentDecodeLenient(text).size() <= size);
    if (isFormableHttpURL(text)) FUZZ_CHECK(parseUrl(text) && parseUrl(text)->host);
    return 0;
}
