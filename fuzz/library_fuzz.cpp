// Any bytes as the theme library's index.json at start, with the stored active pack naming one
// of its records or none: the library loads the records that verify, all of them or nothing;
// the active pack is one that loaded; saving and starting again keeps exactly the same library.
#include <fuzzer/FuzzedDataProvider.h>

#include <vector>

#include "base/json.h"
#include "fakes/memory_settings.h"
#include "fakes/temp_files.h"
#include "fuzz_check.h"
#include "themes/library/theme_library.h"
#include "themes/pack/theme_bridge_crypto.h"
#include "themes/pack/theme_pack_codec.h"
#include "unit/themes/signed_packs.h"

using namespace brevalon;

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    auto activeChoice = input.ConsumeIntegral<std::uint8_t>();  // the last byte
    std::string index = input.ConsumeRemainingBytesAsString();
    auto decoded = ThemeLibrary::decodeIndex(index);

    fakes::TempFiles files;
    fakes::MemorySettings settings;
    std::string stored = "not-a-pack";
    if (decoded && activeChoice < decoded->size()) stored = (*decoded)[activeChoice].id;
    settings.setValue(ThemeLibrary::activePackKey, SettingValue{stored});
    auto indexFile = files.appDirectory() / "themes" / "index.json";
    files.put(indexFile, index);

    ThemeLibrary library(files, settings, testing_packs::secret);
    std::vector<ThemePack> expected;
    if (decoded)
        for (const auto& pack : *decoded)
            if (ThemeBridgeCrypto::verify(pack, std::string(testing_packs::secret))) expected.push_back(pack);
    FUZZ_CHECK(library.packs() == expected);

    const auto& active = library.activePackID();
    bool storedLoaded = library.packWithID(stored).has_value();
    FUZZ_CHECK(active ? *active == stored && storedLoaded : !storedLoaded);

    FUZZ_CHECK(library.save());
    auto written = ThemeLibrary::decodeIndex(files.read(indexFile).value_or(""));
    FUZZ_CHECK(written && *written == library.packs());
    ThemeLibrary again(files, settings, testing_packs::secret);
    FUZZ_CHECK(again.packs() == library.packs());
    FUZZ_CHECK(again.activePackID() == library.activePackID());
    return 0;
}
