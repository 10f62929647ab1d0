// Any bytes as defaults.json: settings load without harm, take a change, and what they write
// reads back as the same settings (writing them again gives the same file).
#include "base/json.h"
#include "fakes/temp_files.h"
#include "fuzz_check.h"
#include "posix/json_file_settings.h"

using namespace brevalon;

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    fakes::TempFiles files;
    auto path = files.root() / "config" / "brevalon" / "defaults.json";
    files.put(path, fuzz::text(data, size));

    std::string first;
    {
        JsonFileSettings settings(files, path);
        settings.setValue("fuzz.change", SettingValue{TextList{"a/b", ""}});
        first = files.read(path).value_or("");
        auto parsed = parseJson(first);
        FUZZ_CHECK(parsed && parsed->is_object());
    }
    JsonFileSettings reloaded(files, path);
    FUZZ_CHECK(reloaded.textList("fuzz.change") == (TextList{"a/b", ""}));
    reloaded.setValue("fuzz.change", SettingValue{TextList{"a/b", ""}});
    FUZZ_CHECK(files.read(path) == first);
    return 0;
}
