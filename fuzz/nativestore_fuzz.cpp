// Any bytes as nativestore.json at start: the store must start, take a change, save, and leave
// a file that parses, holds every member the old file had, and keeps an unreadable file aside.
#include "fakes/fake_website_data.h"
#include "fakes/manual_main_queue.h"
#include "fakes/temp_files.h"
#include "fuzz_check.h"
#include "posix/thread_worker.h"
#include "stores/native_store.h"

using namespace brevalon;

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    auto bytes = fuzz::text(data, size);
    fakes::TempFiles files;
    fakes::ManualMainQueue queue;
    ThreadWorker worker;
    fakes::FakeWebsiteData websiteData(queue);
    auto path = files.appDirectory() / "nativestore.json";
    files.put(path, bytes);

    auto before = parseJson(bytes);
    bool readable = before && before->is_object();
    auto store = NativeStore::create(files, queue, worker, websiteData);
    FUZZ_CHECK(store->kv().empty() == (!readable || before->empty()));
    FUZZ_CHECK(store->storeBytes() == static_cast<std::int64_t>(size));

    store->set(Json{{"written", "by/the fuzzer"}}, "fuzz.change");
    // The debounced save writes on a worker and reports through the queue.
    queue.advance(NativeStore::saveDelay);
    FUZZ_CHECK(queue.runPostedUntil([&] { return !store->saving(); }));
    FUZZ_CHECK(!store->dirty());

    auto after = parseJson(files.read(path).value_or(""));
    FUZZ_CHECK(after && after->is_object());
    Json expected = readable ? *before : Json::object();
    expected["fuzz.change"] = Json{{"written", "by/the fuzzer"}};
    FUZZ_CHECK(*after == expected);
    auto aside = files.read(files.appDirectory() / "nativestore.json.unreadable");
    FUZZ_CHECK(readable ? !aside : aside == std::string(bytes));
    return 0;
}
