/*
 * Exercises a JSON key/value store that saves itself 0.4 s after a change, using a temporary
 * directory, a hand-driven main queue and a worker thread. A set makes the store dirty and queues
 * a save; advancing the queue's clock makes that save due, the worker writes the file, and the
 * outcome comes back as a task the queue must run before the store counts as clean. Tests of that
 * path therefore set, advance, call landSave and then look at the disk. A direct save() needs none
 * of this, and its result is checked right after the call. Two plain tests check the byte
 * formatter without a store.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <future>

#include "fakes/fake_website_data.h"
#include "fakes/manual_main_queue.h"
#include "fakes/temp_files.h"
#include "posix/thread_worker.h"
#include "stores/native_store.h"

using namespace brevalon;
using namespace std::chrono_literals;

namespace {

// Members are built from top to bottom and destroyed in reverse: the queue exists before
// websiteData takes it, and the worker goes before the queue and files that the store was given
// along with it. Each test gets a fixture of its own.
struct NativeStoreTest : testing::Test {
    fakes::TempFiles files;
    fakes::ManualMainQueue queue;
    ThreadWorker worker;
    fakes::FakeWebsiteData websiteData{queue};

    // The store works on the fixture's own fakes, so a flag such as files.failWrites still reaches
    // it when a test sets it after this call.
    std::shared_ptr<NativeStore> makeStore() { return NativeStore::create(files, queue, worker, websiteData); }
    std::filesystem::path storeFile() const { return files.appDirectory() / "nativestore.json"; }
    // Dereferences the result of the read unchecked, so the file must exist; tests that expect no
    // file ask files.exists() instead.
    Json onDisk() const { return Json::parse(*files.read(storeFile())); }
    // Waits for the debounced save's worker and takes its outcome.
    void landSave(const NativeStore& store) {
        // A failed ASSERT in a helper returns from the helper alone, so the calling test carries
        // on to its own checks.
        ASSERT_TRUE(queue.runPostedUntil([&] { return !store.saving(); }));
    }
};

}  // namespace

TEST_F(NativeStoreTest, FreshStoreIsEmptyAndWritesNothingUntilAChange) {
    auto store = makeStore();
    EXPECT_TRUE(store->kv().empty());
    EXPECT_EQ(store->storeBytes(), 0);
    // Far beyond the 0.4 s delay, so a save queued merely by creating the store would have come
    // due by now.
    queue.advance(10s);
    EXPECT_FALSE(files.exists(storeFile()));
    EXPECT_TRUE(std::filesystem::is_directory(files.appDirectory()));
}

TEST_F(NativeStoreTest, BurstIsWrittenOnceByTheFirstDueSave) {
    auto store = makeStore();
    // The two sets queue saves for 400 ms and 700 ms. At 399 ms nothing is written; at 400 ms the
    // first save takes both values, so a later set does not push the earlier save back.
    store->set(Json{{"a", 1}}, "one");
    queue.advance(300ms);
    store->set(Json::array({"x/y"}), "two");
    queue.advance(99ms);
    EXPECT_EQ(files.atomicWrites, 0);
    queue.advance(1ms);  // 0.4 s after the first set
    landSave(*store);
    EXPECT_EQ(files.atomicWrites, 1);
    EXPECT_FALSE(store->dirty());
    queue.advance(1s);  // the second queued save finds nothing to do
    EXPECT_EQ(files.atomicWrites, 1);
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(onDisk(), (Json{{"one", {{"a", 1}}}, {"two", {"x/y"}}}));
    EXPECT_NE(files.read(storeFile())->find("x/y"), std::string::npos);  // "/" left unescaped
    EXPECT_EQ(store->storeBytes(), static_cast<std::int64_t>(files.read(storeFile())->size()));
}

// A debounced save encodes and writes on a worker. Saves that come due while it writes fold into
// one more save after it, which writes the latest values, byte for byte as the pretty encoder would.
TEST_F(NativeStoreTest, SavesDueDuringAWriteFoldIntoOneMore) {
    // These two promises hold the worker inside its first write: entered tells the test that the
    // write has begun, and release lets it finish.
    std::promise<void> entered, release;
    std::shared_future<void> released = release.get_future().share();
    bool first = true;
    files.beforeWrite = [&, released] {
        // std::exchange hands back the old value, so the first write alone signals and waits. A
        // second set_value() on the same promise would throw.
        if (!std::exchange(first, false)) return;
        entered.set_value();
        released.wait();
    };
    auto store = makeStore();
    store->set(Json{{"a", {1, {{"b", Json::array()}}}}}, "one");
    queue.advance(400ms);
    // Without this wait the next set could run before the worker reached its write, and the test
    // would not show a save coming due during one.
    entered.get_future().wait();
    store->set(Json("x/\"y\"\n"), "two");
    queue.advance(400ms);
    store->set(Json::object(), "key \"three\" 三");
    queue.advance(400ms);
    EXPECT_TRUE(store->dirty());
    // The write is still held in beforeWrite, yet it already counts as 1. The saves due at 800 ms
    // and 1200 ms have not started writes of their own.
    EXPECT_EQ(files.atomicWrites, 1);

    // Must come before landSave, which would otherwise wait for a worker that is itself waiting.
    release.set_value();
    landSave(*store);  // the first write's outcome starts the folded save, whose outcome lands too
    EXPECT_EQ(files.atomicWrites, 2);
    EXPECT_FALSE(store->dirty());
    // Nested and empty containers, quotes, a line break and a non-ASCII key are the places where a
    // separate encoder could differ from prettyJson, so the raw text is compared and not the
    // parsed value.
    Json expected = {
        {"one", {{"a", {1, {{"b", Json::array()}}}}}}, {"two", "x/\"y\"\n"}, {"key \"three\" 三", Json::object()}};
    EXPECT_EQ(files.read(storeFile()), prettyJson(expected));
    EXPECT_EQ(store->storeBytes(), static_cast<std::int64_t>(prettyJson(expected).size()));
    queue.advance(1s);
    EXPECT_EQ(files.atomicWrites, 2);
}

TEST_F(NativeStoreTest, PersistsAcrossInstancesWithEveryJsonKind) {
    {
        auto store = makeStore();
        store->set(Json("text"), "t");
        // A JSON null is a value and stays in the store; std::nullopt, used for "gone" below,
        // removes the key. Five keys are set and four remain.
        store->set(Json(nullptr), "n");
        store->set(Json(2.5), "d");
        store->set(Json{{"k", {1, 2}}}, "o");
        store->set(Json(true), "gone");
        store->set(std::nullopt, "gone");
        // Needed before the block ends: a save that is merely queued does nothing once its store
        // is destroyed.
        store->save();
    }
    auto store = makeStore();
    EXPECT_EQ(store->kv().size(), 4u);
    EXPECT_TRUE(store->kv().at("n")->is_null());
    EXPECT_EQ(store->jsonText("o"), R"({"k":[1,2]})");
    // A string, a null, a number and an absent key all give no text, although the first three are
    // stored. The object under "o" comes back in compact form.
    for (const char* noReply : {"t", "n", "d", "missing"}) {
        SCOPED_TRACE(noReply);
        EXPECT_FALSE(store->jsonText(noReply));
    }
}

TEST_F(NativeStoreTest, UnreadableFileStartsEmptyAndIsKeptAsideBeforeTheFirstSave) {
    // The first and third texts are valid JSON but not objects, the second stops before its
    // closing brace, and the fourth holds bytes that are not UTF-8.
    for (std::string bad : {std::string("[1,2,3]"), std::string("{\"a\": 1"), std::string("\"text\""),
                            std::string("{\"a\": \"\xff\xfe\"}"), std::string("")}) {
        SCOPED_TRACE(bad);
        files.put(storeFile(), bad);
        auto aside = storeFile().string() + ".unreadable";
        // Each round starts without a kept copy, so the read below can find only the bytes of this
        // round.
        std::filesystem::remove(aside);
        auto store = makeStore();
        EXPECT_TRUE(store->kv().empty());
        store->set(Json::object(), "k");
        store->save();
        EXPECT_EQ(files.read(aside), bad);
        EXPECT_EQ(onDisk(), (Json{{"k", Json::object()}}));
    }
}

TEST_F(NativeStoreTest, UnreadableFileThatCannotBeMovedAsideIsNotWrittenOver) {
    const std::string bad = "{\"homework\": [\"数学 p.12\"";
    files.put(storeFile(), bad);
    auto store = makeStore();
    store->set(Json(1), "k");
    files.failMoves = true;
    // Capturing starts before the first attempt, so the messages of both attempts are counted
    // together.
    testing::internal::CaptureStderr();
    queue.advance(400ms);
    store->save();  // a second attempt says nothing more
    auto said = testing::internal::GetCapturedStderr();
    // Why the file stays, and that the changes are only in memory: once each.
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 2) << said;
    EXPECT_EQ(files.read(storeFile()), bad);
    // Keeping the old bytes comes before saving: as long as the move fails, no write is even tried
    // and the value stays in memory with the store dirty.
    EXPECT_EQ(files.atomicWrites, 0);
    EXPECT_TRUE(store->dirty());
    EXPECT_TRUE(store->saveFailing());

    // The same store recovers without a new set: the next save moves the old bytes aside and then
    // writes the value it still holds.
    files.failMoves = false;
    store->save();
    EXPECT_EQ(files.read(storeFile().string() + ".unreadable"), bad);
    EXPECT_EQ(onDisk(), (Json{{"k", 1}}));
    EXPECT_FALSE(store->dirty());
}

TEST_F(NativeStoreTest, FailedWriteKeepsTheChangeForTheNextSave) {
    files.put(storeFile(), R"({"old": 1})");
    auto store = makeStore();
    store->set(Json(2), "new");
    files.failWrites = true;
    queue.advance(400ms);
    EXPECT_TRUE(store->dirty());
    EXPECT_EQ(onDisk(), (Json{{"old", 1}}));  // previous file intact
    files.failWrites = false;
    store->save();
    EXPECT_FALSE(store->dirty());
    // The key loaded from the old file is written along with the new one, because a save writes
    // the whole map and not just the change.
    EXPECT_EQ(onDisk(), (Json{{"old", 1}, {"new", 2}}));
}

TEST_F(NativeStoreTest, ClearStoreWritesAnEmptyObjectAtOnce) {
    auto store = makeStore();
    store->set(Json{{"a", 1}}, "a");
    // The queue's clock does not move in this test, so the write happens inside the call. The file
    // is left holding an empty object; it is not deleted.
    store->clearStore();
    EXPECT_EQ(onDisk(), Json::object());
    EXPECT_FALSE(store->dirty());
    EXPECT_TRUE(store->kv().empty());
}

TEST_F(NativeStoreTest, MeasuresCachesAndRefreshesAfterClearingWebData) {
    // One file lies in a subdirectory, so the total of 1000 + 24 = 1024 is reached only if the
    // walk goes down into it.
    files.put(files.cachesDirectory() / "a" / "b.bin", std::string(1000, 'x'));
    files.put(files.cachesDirectory() / "c.bin", std::string(24, 'x'));
    auto store = makeStore();
    // The walk runs on a worker; its figure is published only when the main queue runs.
    EXPECT_EQ(store->cacheBytes(), 0);
    // Waits until the worker has posted its figure but does not run the task, which is why
    // cacheBytes() still reads 0 on the next line.
    ASSERT_TRUE(queue.waitForTasks());
    EXPECT_EQ(store->cacheBytes(), 0);
    queue.runPending();
    EXPECT_EQ(store->cacheBytes(), 1024);

    std::filesystem::remove_all(files.cachesDirectory());
    store->clearWebCache();
    EXPECT_EQ(websiteData.removals, 1);
    websiteData.complete();
    queue.runPending();  // the completion asks for a new measurement; its figure may land in this run already
    while (store->cacheBytes() != 0 && queue.waitForTasks()) queue.runPending();
    EXPECT_EQ(store->cacheBytes(), 0);
}

TEST_F(NativeStoreTest, SaveLeavesTheCachesWalkToTheWorker) {
    files.put(files.cachesDirectory() / "old.bin", std::string(10, 'x'));
    auto store = makeStore();
    ASSERT_TRUE(queue.waitForTasks());
    queue.runPending();
    ASSERT_EQ(store->cacheBytes(), 10);

    // A save also asks for a new walk of the caches. storeBytes is up to date when save() returns,
    // while cacheBytes goes from 10 to 10 + 5 = 15 only once the worker's figure has come back
    // through the queue.
    files.put(files.cachesDirectory() / "new.bin", std::string(5, 'x'));
    store->set(Json::array({1}), "k");
    store->save();
    EXPECT_EQ(store->storeBytes(), static_cast<std::int64_t>(files.read(storeFile())->size()));  // at once
    EXPECT_EQ(store->cacheBytes(), 10);  // not yet: the save did not walk on this thread
    ASSERT_TRUE(queue.waitForTasks());
    queue.runPending();
    EXPECT_EQ(store->cacheBytes(), 15);
}

TEST_F(NativeStoreTest, CacheFigureArrivingAfterTheStoreIsGoneIsDropped) {
    files.put(files.cachesDirectory() / "c.bin", std::string(24, 'x'));
    std::weak_ptr<NativeStore> weak;
    int published = 0;
    // Declared outside the block so that the subscription outlives the store, and a late publish
    // would still be counted.
    Subscription observed;
    {
        auto store = makeStore();
        weak = store;
        observed = store->subscribe([&] { ++published; });
        // The figure has to be queued before the block destroys the store; otherwise the test
        // would not reach the case of a figure that arrives too late.
        ASSERT_TRUE(queue.waitForTasks());
    }
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(queue.pendingCount(), 1u) << "the figure is on its way";
    queue.runPending();  // the figure finds no store and does nothing
    EXPECT_EQ(queue.pendingCount(), 0u);
    EXPECT_EQ(published, 0) << "nobody hears of the figure";
}

TEST_F(NativeStoreTest, PendingSaveDoesNotKeepTheStoreAlive) {
    std::weak_ptr<NativeStore> weak;
    {
        auto store = makeStore();
        store->set(Json(1), "a");
        weak = store;
    }
    // The store is gone at once, so the queued save holds no owning pointer to it. The change is
    // lost with the store; code that needs it on disk has to call save() first.
    EXPECT_TRUE(weak.expired());
    queue.advance(1s);  // the queued save finds no store and does nothing
    EXPECT_FALSE(files.exists(storeFile()));
}

TEST(NativeStoreFormatBytes, SwitchesUnitsAtTheBoundaries) {
    struct Case {
        std::int64_t bytes;
        const char* text;
    };
    // The unit is chosen by the byte count and not by the rounded text: 1048575 B is still below 1
    // MB, and 1023.999 KB rounds to "1024.0 KB". MB is the largest unit here, so 5 * 1024 MB reads
    // "5120.0 MB", and a negative count stays in bytes.
    for (auto c : {Case{-5, "-5 B"}, Case{0, "0 B"}, Case{1023, "1023 B"}, Case{1024, "1.0 KB"},
                   Case{1048575, "1024.0 KB"}, Case{1048576, "1.0 MB"}, Case{5LL * 1073741824, "5120.0 MB"}}) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(NativeStore::formatBytes(c.bytes), c.text);
    }
}

// Rounds as "%.1f" does in the C locale (1075 B is 1.0498 KB: 1.0; halves to even: 1280 B is
// exactly 1.25 KB: 1.2, 1792 B 1.75 KB: 1.8), and keeps its "." under a comma-decimal locale.
TEST(NativeStoreFormatBytes, RoundsLikePrintfWhateverTheLocale) {
    std::vector<std::int64_t> sizes;
    // 7 shares no factor with 1024 and the sweep takes over 9000 steps, so it meets every possible
    // remainder of a KB.
    for (std::int64_t b = 1024; b < 70000; b += 7) sizes.push_back(b);
    for (std::int64_t b :
         {1075LL, 1280LL, 1792LL, 1048575LL, 1101004LL, 1101005LL, 157286LL * 1024, 9007199254740992LL})
        sizes.push_back(b);
    // Built before the locale is switched, because snprintf follows the locale and would write
    // commas afterwards.
    std::vector<std::string> expected;
    for (auto b : sizes) {
        // Large enough for the biggest size: 2^53 bytes is 8589934592.0 MB, and 2^53 still
        // converts to double exactly.
        char text[64];
        if (b < 1048576)
            std::snprintf(text, sizeof text, "%.1f KB", static_cast<double>(b) / 1024.0);
        else
            std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(b) / 1048576.0);
        expected.push_back(text);
    }
    // Copied into a string because a later setlocale call may overwrite the text that the returned
    // pointer refers to.
    std::string previous = std::setlocale(LC_ALL, nullptr);
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        GTEST_SKIP() << "no de_DE.UTF-8 locale (tools/install-deps.sh makes one)";
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 1.0);
    // EXPECT and not ASSERT, so that a mismatch does not leave the test before the locale is put
    // back.
    EXPECT_STREQ(probe, "1,0");  // the fault the locale shows
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        if (NativeStore::formatBytes(sizes[i]) != expected[i]) {
            ADD_FAILURE() << sizes[i] << ": " << NativeStore::formatBytes(sizes[i]) << " vs " << expected[i];
            // One mismatch is enough; going on could report thousands of sizes.
            break;
        }
    }
    // The locale belongs to the whole process, so it would carry over into the tests that run
    // next.
    std::setlocale(LC_ALL, previous.c_str());
}

TEST_F(NativeStoreTest, StartRemovesTemporariesOfASaveCutShortByACrash) {
    files.put(storeFile(), R"({"kept": true})");
    // The leftover's name is a dot, the store file's name and a suffix. Its text stops halfway, so
    // the value read below can only come from the real file.
    auto leftover = files.appDirectory() / ".nativestore.json.x7Yz09";
    files.put(leftover, R"({"kept": tr)");
    auto store = makeStore();
    EXPECT_FALSE(files.exists(leftover));
    EXPECT_EQ(*store->kv().at("kept"), Json(true));
    // The size is known right after loading, before this store has saved anything.
    EXPECT_EQ(store->storeBytes(), static_cast<std::int64_t>(files.read(storeFile())->size()));
}
