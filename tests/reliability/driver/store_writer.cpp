// Writes through the real NativeStore and JsonFileSettings in a loop until it is killed:
//   brevalon-store-writer ROOT [--once]
// ROOT/data holds Brevalon/nativestore.json, ROOT/config/brevalon/defaults.json the settings.
// Each iteration n stores a state derived from n (writer_state.h), saves, and only then reports
// "store n" / "settings n" on stdout, so the test knows which states were durably saved.
// "ready" comes once both were loaded (and their stale temporaries removed). --once stops there.
// It stops by itself after a minute, in case the test that should kill it is gone.
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>

#include "fakes/fake_website_data.h"
#include "fakes/manual_main_queue.h"
#include "posix/json_file_settings.h"
#include "posix/posix_files.h"
#include "posix/thread_worker.h"
#include "reliability/driver/writer_state.h"
#include "stores/native_store.h"

using namespace brevalon;

namespace {

void report(const std::string& line) {
    std::string text = line + "\n";
    if (::write(1, text.data(), text.size()) < 0) _exit(3);  // the test is gone
}

std::int64_t savedStoreCounter(const NativeStore& store) {
    auto it = store.kv().find("counter");
    return it != store.kv().end() && it->second->is_number_integer() ? it->second->get<std::int64_t>() : 0;
}

std::int64_t savedSettingsCounter(const Settings& settings) {
    auto list = settings.textList(writer::settingsKey);
    return list && !list->empty() ? std::stoll(list->front()) : 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const std::filesystem::path root = argv[1];
    const bool once = argc > 2 && std::strcmp(argv[2], "--once") == 0;

    PosixFiles files(root / "data", root / "cache");
    fakes::ManualMainQueue queue;  // saves are called directly; nothing waits for the debounce
    ThreadWorker worker;
    fakes::FakeWebsiteData websiteData(queue);
    auto store = NativeStore::create(files, queue, worker, websiteData);
    JsonFileSettings settings(files, root / "config" / "brevalon" / "defaults.json");
    if (!settings.textList(writer::fixedSettingsKey))
        settings.setValue(writer::fixedSettingsKey, SettingValue{TextList{"constant"}});
    report("ready");
    if (once) return 0;

    auto stopAt = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    std::int64_t storeN = savedStoreCounter(*store);
    std::int64_t settingsN = savedSettingsCounter(settings);
    while (std::chrono::steady_clock::now() < stopAt) {
        ++storeN;
        store->set(Json(storeN), "counter");
        store->set(writer::storePayload(storeN), "payload");
        store->set(Json(storeN), "mirror");
        store->save();
        if (store->dirty()) return 4;  // a save failed: the test reads the exit status
        report("store " + std::to_string(storeN));

        ++settingsN;
        settings.setValue(writer::settingsKey, SettingValue{writer::settingsValue(settingsN)});
        report("settings " + std::to_string(settingsN));
    }
    return 0;
}
