// Strict Base64: any text decodes or is refused without harm; any bytes survive a round trip.
#include "base/base64.h"
#include "fuzz_check.h"

using namespace brevalon;

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    auto input = fuzz::text(data, size);

    auto encoded = base64Encode(input);
    FUZZ_CHECK(encoded.size() == (size + 2) / 3 * 4);
    FUZZ_CHECK(base64DecodeStrict(encoded) == std::string(input));

    // As text: what the decoder accepts has the length its padding says, and its bytes encode to
    // text that decodes to them again.
    if (auto decoded = base64DecodeStrict(input)) {
        FUZZ_CHECK(size % 4 == 0);
        std::size_t padding = size == 0 ? 0 : (input.back() == '=') + (size >= 2 && input[size - 2] == '=');
        FUZZ_CHECK(decoded->size() == size / 4 * 3 - padding);
        auto again = base64Encode(*decoded);
        FUZZ_CHECK(again.size() == size);
        FUZZ_CHECK(base64DecodeStrict(again) == decoded);
    }
    return 0;
}
