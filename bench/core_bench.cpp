// In-process figures of the stores, each beside the floor it is judged against. Run with
// --benchmark_enable_random_interleaving so that ours and the floor share the machine's moods.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "base/crypto.h"
#include "base/json.h"
#include "base/notification_center.h"
#include "board/web_view_coordinator.h"
#include "fakes/fake_website_data.h"
#include "fakes/manual_main_queue.h"
#include "fakes/memory_settings.h"
#include "fakes/recording_haptics.h"
#include "fakes/temp_files.h"
#include "posix/thread_worker.h"
#include "stores/cache_meter.h"
#include "stores/native_store.h"
#include "themes/library/theme_library.h"
#include "themes/pack/theme_bridge_crypto.h"
#include "themes/pack/theme_pack_codec.h"

using namespace brevalon;
using namespace std::chrono_literals;

namespace {

// The floor of every durable write: the bytes, one write, one fsync.
void rawWriteFsync(const std::filesystem::path& path, const std::string& bytes) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) std::abort();
    std::size_t done = 0;
    while (done < bytes.size()) {
        auto n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) std::abort();
        done += static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0) std::abort();
    ::close(fd);
}

// What a page sends for one homework item: about 2 KB of mixed Chinese and ASCII text.
Json homeworkItem(int i) {
    std::string detail;
    while (detail.size() < 1800) detail += "完成练习册第" + std::to_string(i % 97) + "页 exercises 1-12 / 背诵课文；";
    return Json{{"id", "hw-" + std::to_string(i)},
                {"subject", i % 3 == 0   ? "语文"
                            : i % 3 == 1 ? "数学"
                                         : "英语"},
                {"title", "作业 " + std::to_string(i)},
                {"detail", detail},
                {"due", "2025-03-" + std::to_string(1 + i % 28)},
                {"done", i % 2 == 0},
                {"tags", Json::array({"课内", "周末"})}};
}

// Counts the tasks posted to run at once: in these fixtures the caches walk posts so, once per
// measurement, and a debounced save once for its outcome; this lets a benchmark wait for them.
class CountingQueue : public fakes::ManualMainQueue {
public:
    void post(std::function<void()> task) override {
        ManualMainQueue::post(std::move(task));
        std::lock_guard lock(m_mutex);
        ++m_posts;
        m_posted.notify_all();
    }
    void waitForPosts(long count) {
        std::unique_lock lock(m_mutex);
        if (!m_posted.wait_for(lock, 60s, [&] { return m_posts >= count; })) std::abort();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_posted;
    long m_posts = 0;
};

struct StoreFixture {
    fakes::TempFiles files;
    CountingQueue queue;
    ThreadWorker worker;
    fakes::FakeWebsiteData websiteData{queue};
    std::shared_ptr<NativeStore> store = NativeStore::create(files, queue, worker, websiteData);
    std::filesystem::path floorFile = files.appDirectory() / "floor.json";
    long measurements = 1;  // create() measures once
    // Lets the caches walk of every measurement so far land, outside the timed part.
    void settle() {
        queue.waitForPosts(measurements);
        queue.runPending();
    }
};

// Row: 10 000 storeSet in a burst until durable. The 0.4 s debounce is a chosen delay, not
// work: virtual time steps over it, so the figure is the work a burst costs.
void StoreSetBurst_Ours(benchmark::State& state) {
    StoreFixture f;
    f.settle();
    int round = 0;
    for (auto _ : state) {
        // The values arrive already decoded from the page's messages: the store's work starts at set().
        state.PauseTiming();
        ++round;
        std::vector<std::pair<std::string, Json>> burst;
        for (int i = 0; i < 10000; ++i)
            burst.emplace_back("key-" + std::to_string(i),
                               Json{{"n", i}, {"round", round}, {"text", "第" + std::to_string(i) + "项"}});
        state.ResumeTiming();
        for (auto& [key, value] : burst) f.store->set(std::move(value), key);
        f.queue.advance(NativeStore::saveDelay);
        // The save encodes and writes on its worker; durable once its outcome is taken.
        if (!f.queue.runPostedUntil([&] { return !f.store->saving(); }) || f.store->dirty()) std::abort();
        state.PauseTiming();
        f.measurements += 2;  // the save's outcome, then the caches walk it started
        f.settle();
        state.ResumeTiming();
    }
}

void StoreSetBurst_Floor(benchmark::State& state) {
    StoreFixture f;
    int round = 0;
    for (auto _ : state) {
        ++round;
        state.PauseTiming();
        Json object = Json::object();
        for (int i = 0; i < 10000; ++i)
            object["key-" + std::to_string(i)] =
                Json{{"n", i}, {"round", round}, {"text", "第" + std::to_string(i) + "项"}};
        std::string bytes = prettyJson(object);
        state.ResumeTiming();
        rawWriteFsync(f.floorFile, bytes);
    }
}

// Row: save of a 10 MB store of 5 000 homework items.
void Save10MB_Ours(benchmark::State& state) {
    StoreFixture f;
    for (int i = 0; i < 5000; ++i) f.store->set(homeworkItem(i), "hw:" + std::to_string(i));
    f.store->save();
    ++f.measurements;
    f.settle();
    state.counters["bytes"] = static_cast<double>(f.store->storeBytes());
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        f.store->set(Json(++round), "round");
        state.ResumeTiming();
        f.store->save();
        state.PauseTiming();
        ++f.measurements;
        f.queue.advance(1s);
        f.settle();
        state.ResumeTiming();
    }
}

void Save10MB_Floor(benchmark::State& state) {
    StoreFixture f;
    Json object = Json::object();
    for (int i = 0; i < 5000; ++i) object["hw:" + std::to_string(i)] = homeworkItem(i);
    int round = 0;
    for (auto _ : state) {
        object["round"] = ++round;
        rawWriteFsync(f.floorFile, object.dump(2));
    }
}

// Row: how long a save holds the main thread with 20 000 files in the caches directory.
// "Before" is the walk the save used to run on the main thread, timed alone.
struct CachesFixture : StoreFixture {
    CachesFixture() {
        for (int d = 0; d < 100; ++d)
            for (int i = 0; i < 200; ++i)
                files.put(files.cachesDirectory() / ("d" + std::to_string(d)) / ("f" + std::to_string(i)),
                          std::string(static_cast<std::size_t>(100 + i), 'c'));
        for (int i = 0; i < 50; ++i) store->set(homeworkItem(i), "hw:" + std::to_string(i));
        store->save();
        ++measurements;
        settle();
        if (store->cacheBytes() == 0) std::abort();
    }
};

void SaveWithBigCaches_Ours(benchmark::State& state) {
    CachesFixture f;
    int round = 0;
    for (auto _ : state) {
        f.store->set(Json(++round), "round");
        f.store->save();
        state.PauseTiming();
        ++f.measurements;
        f.queue.advance(1s);
        f.settle();
        state.ResumeTiming();
    }
}

// What the durable write of the same store costs by itself: the part of the blocked time
// that is the disk's, not ours.
void SaveWithBigCaches_WriteFsyncFloor(benchmark::State& state) {
    CachesFixture f;
    std::string bytes = *f.files.read(f.store->file());
    for (auto _ : state) rawWriteFsync(f.floorFile, bytes);
}

void SaveWithBigCaches_WalkOnMainThreadBefore(benchmark::State& state) {
    CachesFixture f;
    for (auto _ : state) benchmark::DoNotOptimize(CacheMeter::directorySize(f.files, f.files.cachesDirectory()));
}

// Row: theme library load with 1 000 packs.
struct LibraryFixture {
    static constexpr const char* secret = "brevalon-bench-secret-28chars";
    fakes::TempFiles files;
    fakes::MemorySettings settings;
    std::string index;
    LibraryFixture() {
        index = "[";
        for (int i = 0; i < 1000; ++i) {
            ThemePack pack{"pack-" + std::to_string(i),
                           "主题 " + std::to_string(i),
                           "绘岚",
                           "雾蓝与纸白",
                           1,
                           "2025-01-01",
                           {},
                           {},
                           ".card{border-radius:12px}",
                           ""};
            for (const char* name : {"--bg", "--fg", "--blue", "--card", "--line", "--muted"}) {
                pack.light[name] = "#1E5CC4";
                pack.dark[name] = "#0B1F3A";
            }
            pack.signature = ThemeBridgeCrypto::sign(ThemePackCodec::canonicalString(pack), secret);
            if (i) index += ',';
            index += *ThemePackCodec::encode(pack, false);
        }
        index += ']';
        files.put(files.appDirectory() / "themes" / "index.json", index);
        settings.setValue(ThemeLibrary::activePackKey, SettingValue{std::string("pack-999")});
    }
};

void ThemeLibraryLoad_Ours(benchmark::State& state) {
    LibraryFixture f;
    for (auto _ : state) {
        ThemeLibrary library(f.files, f.settings, LibraryFixture::secret);
        if (library.packs().size() != 1000) std::abort();
    }
}

// The floor reads the same file, parses it and computes one HMAC per pack over its record.
void ThemeLibraryLoad_Floor(benchmark::State& state) {
    LibraryFixture f;
    auto path = f.files.appDirectory() / "themes" / "index.json";
    for (auto _ : state) {
        std::ifstream in(path, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        Json parsed = Json::parse(text);
        std::size_t verified = 0;
        for (const auto& record : parsed) {
            auto mac = hmacSha256(LibraryFixture::secret, record.at("name").get_ref<const std::string&>() +
                                                              record.at("id").get_ref<const std::string&>() +
                                                              record.at("extraCSS").get_ref<const std::string&>() +
                                                              record.at("light").dump() + record.at("dark").dump());
            benchmark::DoNotOptimize(mac);
            ++verified;
        }
        if (verified != 1000) std::abort();
    }
}

}  // namespace

// Fixed iterations: each call builds its fixture (20 000 files, a 10 MB store) only once.
// Row: the main thread's work for one "storeSet" of the board's items, by the size of its
// JSON text: reading the message (lone-surrogate repair, parse) and the dispatch into the
// store, then, separately, the save it causes (encode, durable write). Not included: the
// web engine's own conversion of the posted value to JSON text before the shell sees it.
std::string storeSetMessage(std::size_t bytes) {
    Json items = Json::array();
    std::size_t size = 0;
    for (int i = 0; size < bytes; ++i) {
        items.push_back(homeworkItem(i));
        size += compactJson(items.back()).size() + 1;
    }
    return compactJson(Json{{"type", "storeSet"}, {"key", "board.items"}, {"value", std::move(items)}});
}

struct BridgeFixture : StoreFixture {
    fakes::RecordingHaptics haptics;
    NotificationCenter center;
    WebViewCoordinator coordinator{store, haptics, center, queue, worker};
};

void BridgeStoreSet_ReadAndDispatch(benchmark::State& state) {
    BridgeFixture f;
    std::string text = storeSetMessage(static_cast<std::size_t>(state.range(0)) << 10);
    state.counters["messageBytes"] = static_cast<double>(text.size());
    for (auto _ : state) {
        auto body = WebViewCoordinator::readMessage(text);
        if (!body) std::abort();
        f.coordinator.handleMessage(*body);
        state.PauseTiming();
        body.reset();  // freeing the parsed copy is the same main-thread work; left out here, shown below
        state.ResumeTiming();
    }
}

void BridgeStoreSet_SaveAfter(benchmark::State& state) {
    BridgeFixture f;
    std::string text = storeSetMessage(static_cast<std::size_t>(state.range(0)) << 10);
    f.coordinator.handleMessage(*WebViewCoordinator::readMessage(text));
    for (auto _ : state) {
        state.PauseTiming();
        f.store->set(Json(1), "round");
        state.ResumeTiming();
        f.store->save();
        state.PauseTiming();
        ++f.measurements;
        f.settle();
        state.ResumeTiming();
    }
}

BENCHMARK(BridgeStoreSet_ReadAndDispatch)
    ->Arg(64)
    ->Arg(1024)
    ->Arg(4096)
    ->Arg(16384)
    ->Arg(65535)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
BENCHMARK(BridgeStoreSet_SaveAfter)
    ->Arg(64)
    ->Arg(1024)
    ->Arg(4096)
    ->Arg(16384)
    ->Arg(65535)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
BENCHMARK(StoreSetBurst_Ours)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(StoreSetBurst_Floor)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(Save10MB_Ours)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(8);
BENCHMARK(Save10MB_Floor)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(8);
BENCHMARK(SaveWithBigCaches_Ours)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);
BENCHMARK(SaveWithBigCaches_WriteFsyncFloor)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);
BENCHMARK(SaveWithBigCaches_WalkOnMainThreadBefore)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);
BENCHMARK(ThemeLibraryLoad_Ours)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(ThemeLibraryLoad_Floor)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

BENCHMARK_MAIN();
