// Saves against a real file system that fills up or turns read-only: a small tmpfs mounted for
// the test (needs root; skipped otherwise). The previous files must stay intact, the changes
// stay in memory, and the first save after the fault clears writes all of them.
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>

#include "base/json.h"
#include "fakes/fake_website_data.h"
#include "fakes/manual_main_queue.h"
#include "posix/json_file_settings.h"
#include "posix/posix_files.h"
#include "posix/thread_worker.h"
#include "stores/native_store.h"

using namespace brevalon;
namespace fs = std::filesystem;

namespace {

// The read-only fault remounts with these same options, so the size stays 64 KiB while only the
// flag changes.
constexpr const char* smallDisk = "size=64k,mode=0700";

struct WriteFaultTest : testing::Test {
    fs::path mountPoint;
    bool mounted = false;

    // mounted stays false when the mount is refused; the test body is then skipped, but TearDown
    // still runs and removes the directory.
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "brevalon-fault-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        mountPoint = pattern;
        if (::mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, smallDisk) != 0)
            GTEST_SKIP() << "cannot mount a tmpfs here (" << std::strerror(errno) << "); needs root";
        mounted = true;
    }
    void TearDown() override {
        // Unmounting comes first, since a directory in use as a mount point cannot be removed;
        // MNT_DETACH takes it out of the tree even while something still holds it open.
        if (mounted) ::umount2(mountPoint.c_str(), MNT_DETACH);
        fs::remove_all(mountPoint);
    }

    // MS_REMOUNT changes the mount in place and keeps its files. Flags of 0 drop MS_RDONLY and
    // make it writable again.
    void remount(unsigned long flags, const char* options) {
        ASSERT_EQ(::mount("tmpfs", mountPoint.c_str(), "tmpfs", MS_REMOUNT | flags, options), 0)
            << std::strerror(errno);
    }

    static std::string read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // Everything in a directory but the given files: what a failed write must not leave behind.
    static std::vector<std::string> strays(const fs::path& dir, std::initializer_list<const char*> expected) {
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(dir)) {
            auto name = entry.path().filename().string();
            if (std::find(expected.begin(), expected.end(), name) == expected.end()) found.push_back(name);
        }
        return found;
    }
};

// A fault is put in place, then taken away.
struct Fault {
    const char* name;
    // Both get the fixture so that they can remount its disk; the test calls them in pairs, once
    // per cycle.
    std::function<void(WriteFaultTest&)> inject, clear;
};

// The debounced save writes on a worker: waits for it and takes its outcome on the main queue.
void landSave(fakes::ManualMainQueue& queue, const NativeStore& store) {
    // saving() turning false says only that the attempt is over; the caller reads dirty() to learn
    // whether it succeeded.
    ASSERT_TRUE(queue.runPostedUntil([&] { return !store.saving(); }));
}

}  // namespace

TEST_F(WriteFaultTest, SavesFailCleanlyAndCatchUpWhenTheFaultClears) {
    const fs::path filler = mountPoint / "filler";
    const std::vector<Fault> faults = {
        {"disk full",
         [&](WriteFaultTest&) {
             std::ofstream out(filler, std::ios::binary);
             std::string chunk(4096, 'f');
             // Flushing each chunk makes the stream notice the full disk at once. At most 16
             // chunks of 4 KiB fit in 64 KiB, and the file stays until clear removes it.
             while (out.write(chunk.data(), chunk.size()) && out.flush()) {
             }
         },
         [&](WriteFaultTest&) { fs::remove(filler); }},
        {"read-only", [](WriteFaultTest& t) { t.remount(MS_RDONLY, smallDisk); },
         [](WriteFaultTest& t) { t.remount(0, smallDisk); }},
    };

    PosixFiles files(mountPoint / "data", mountPoint / "cache");
    fakes::ManualMainQueue queue;
    ThreadWorker worker;
    fakes::FakeWebsiteData websiteData(queue);
    auto store = NativeStore::create(files, queue, worker, websiteData);
    const fs::path settingsFile = mountPoint / "config" / "defaults.json";
    JsonFileSettings settings(files, settingsFile);

    int injected = 0;
    constexpr int cycles = 25;
    for (const auto& fault : faults) {
        for (int cycle = 0; cycle < cycles; ++cycle) {
            SCOPED_TRACE(std::string(fault.name) + " cycle " + std::to_string(cycle));
            // Differs in each cycle, as in "disk full3", so content left from an earlier cycle
            // cannot pass for this one's.
            const std::string tag = std::string(fault.name) + std::to_string(cycle);
            // A good save first gives a known file to compare with. The debounced store save needs
            // the queue advanced by saveDelay; setValue needs no such step.
            store->set(Json(tag), "before");
            queue.advance(NativeStore::saveDelay);
            landSave(queue, *store);
            settings.setValue("before", SettingValue{tag});
            ASSERT_FALSE(store->dirty());
            const std::string storeBefore = read(store->file()), settingsBefore = read(settingsFile);

            fault.inject(*this);
            ++injected;
            store->set(Json{{"during", tag}}, "during");
            queue.advance(NativeStore::saveDelay);
            landSave(queue, *store);
            settings.setValue("during", SettingValue{tag});
            EXPECT_TRUE(store->dirty());
            EXPECT_EQ(read(store->file()), storeBefore);
            EXPECT_EQ(read(settingsFile), settingsBefore);
            EXPECT_EQ(store->storeBytes(), static_cast<std::int64_t>(storeBefore.size()));
            EXPECT_EQ(settings.text("during"), tag);  // kept in memory
            // A full disk may still take a new name though not its data, so the directories are
            // checked as well as the contents.
            EXPECT_EQ(strays(store->dir(), {"nativestore.json"}), std::vector<std::string>{});
            EXPECT_EQ(strays(settingsFile.parent_path(), {"defaults.json"}), std::vector<std::string>{});

            fault.clear(*this);
            // The next save, whether a later change or the save on going to the background, catches up.
            store->save();
            // Setting only "after" must also write "during", which the failed save left in memory.
            settings.setValue("after", SettingValue{tag});
            EXPECT_FALSE(store->dirty());
            auto onDisk = parseJson(read(store->file()));
            ASSERT_TRUE(onDisk);
            // From the second cycle on both keys already exist with old values, so comparing the
            // whole object with this cycle's tag shows that both were replaced.
            EXPECT_EQ(*onDisk, (Json{{"before", tag}, {"during", {{"during", tag}}}}));
            // A second object reads the file afresh, so values held only in the first one's memory
            // cannot satisfy the checks.
            JsonFileSettings reread(files, settingsFile);
            EXPECT_EQ(reread.text("during"), tag);
            EXPECT_EQ(reread.text("after"), tag);
        }
    }
    std::printf("write faults: %d injected (%d disk full, %d read-only), previous files intact each time\n", injected,
                cycles, cycles);
}

TEST_F(WriteFaultTest, ValueLargerThanTheFreeSpaceLeavesNoPartialFile) {
    PosixFiles files(mountPoint / "data", mountPoint / "cache");
    fakes::ManualMainQueue queue;
    ThreadWorker worker;
    fakes::FakeWebsiteData websiteData(queue);
    auto store = NativeStore::create(files, queue, worker, websiteData);
    store->set(Json("small"), "a");
    store->save();
    const std::string before = read(store->file());

    // 200 KiB is 204800 bytes against a disk of 65536, so this value cannot fit even with nothing
    // else there.
    store->set(Json(std::string(200 * 1024, 'x')), "big");  // the write runs out of space midway
    store->save();
    EXPECT_TRUE(store->dirty());
    EXPECT_EQ(read(store->file()), before);
    EXPECT_EQ(strays(store->dir(), {"nativestore.json"}), std::vector<std::string>{});

    // Grows the disk in place to 1 MiB; the next save has no new change and must write the value
    // still held from the failed one.
    remount(0, "size=1m");
    store->save();
    EXPECT_FALSE(store->dirty());
    // A new store loaded from the same directory shows that the value went to disk whole; at()
    // throws if the key is missing.
    EXPECT_EQ(
        NativeStore::create(files, queue, worker, websiteData)->kv().at("big")->get_ref<const std::string&>().size(),
        200u * 1024);
}
