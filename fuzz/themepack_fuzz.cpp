// Theme packs as they arrive (library file elements, envelopes): decoding any bytes is safe, and
// a pack that decodes survives both of its written forms unchanged.
#include "fuzz_check.h"
#include "themes/bridge/bridge_envelope.h"
#include "themes/pack/theme_pack_codec.h"

using namespace brevalon;

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    auto bytes = fuzz::text(data, size);
    if (auto envelope = BridgeEnvelope::decode(bytes)) ThemePackCodec::canonicalString(envelope->pack);

    auto pack = ThemePackCodec::decode(bytes);
    if (!pack) return 0;
    ThemePackCodec::canonicalString(*pack);
    for (bool pretty : {false, true}) {
        auto written = ThemePackCodec::encode(*pack, pretty);
        FUZZ_CHECK(written);
        auto again = ThemePackCodec::decode(*written);
        FUZZ_CHECK(again && *again == *pack);
    }
    return 0;
}
