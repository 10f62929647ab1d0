#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/json.h"
#include "base/observable.h"
#include "platform/main_queue.h"
#include "platform/unreadable_file.h"
#include "platform/worker.h"
#include "stores/cache_meter.h"

namespace brevalon {

class Files;
class WebsiteData;

// The durable key-value store the board page keeps its data in, in place of browser
// storage. Values are JSON exactly as the page posted them, each held as one shared immutable
// document, so a snapshot of the store is a copy of pointers. Changes are written, debounced
// by 0.4 s, to Brevalon/nativestore.json: the snapshot is encoded and written on a worker
// thread, one save at a time, and a save due while one runs is folded into one more after it.
// save() writes everything at once, on the calling thread. Also measures its file and the
// caches directory for the storage screen. Main thread only, except the encoding and writing
// of a debounced save and the walk of the caches directory, which run on workers and report
// through the main queue.
class NativeStore : public Observable, public std::enable_shared_from_this<NativeStore> {
public:
    static constexpr std::chrono::milliseconds saveDelay{400};
    // While saves fail (a full disk, a read-only folder), the next try comes this long after
    // the last, so the notice goes once the fault clears even when nothing changes meanwhile.
    static constexpr std::chrono::milliseconds retryDelay{15000};

    // Loads the file and measures sizes. Always held by a shared_ptr: a save's worker holds
    // the store weakly.
    // Saves are written, and the caches measured, through worker.
    static std::shared_ptr<NativeStore> create(Files& files, MainQueue& queue, Worker& worker,
                                               WebsiteData& websiteData);

    using Values = std::map<std::string, std::shared_ptr<const Json>>;

    const Values& kv() const { return m_kv; }
    std::int64_t storeBytes() const { return m_storeBytes; }
    std::int64_t cacheBytes() const { return m_cacheBytes; }
    bool dirty() const { return m_dirty; }
    // The last save failed: what the page holds is only in memory until one succeeds. Published.
    bool saveFailing() const { return m_saveFailing; }
    // A debounced save is being written on its worker, or its outcome has not been taken yet.
    bool saving() const { return m_writing != nullptr; }
    const std::filesystem::path& dir() const { return m_dir; }
    std::filesystem::path file() const { return m_dir / "nativestore.json"; }

    // Present value: stored under key, replacing any earlier one. Absent: key removed.
    void set(std::optional<Json> value, const std::string& key);
    // Compact JSON of the value when it is an array or object; nothing otherwise.
    std::optional<std::string> jsonText(const std::string& key) const;
    // Writes everything now, on the calling thread: first what `addPendingChanges` work still
    // holds, after a debounced save in progress. For the end of the process and the background.
    void save();
    // Work that will still change the store (bridge messages being read): save() runs it first.
    [[nodiscard]] Subscription addPendingChanges(std::function<void()> finish);
    // storeBytes at once; cacheBytes when the walk on the worker ends and the main queue runs.
    void refreshSizes();
    // Waits for a walk in progress and measures the caches no more: for the end of the
    // process, before the files and the queue the walk uses go away.
    void finishMeasuring();
    void clearStore();
    void clearWebCache();
    // Runs after either clearing: what else keeps the user's data (the board's picture) goes too.
    void onCleared(std::function<void()> cleared) { m_cleared = std::move(cleared); }

    std::int64_t directorySize(const std::filesystem::path& dir) const;
    static std::string formatBytes(std::int64_t bytes);

    NativeStore(Files& files, MainQueue& queue, Worker& worker, WebsiteData& websiteData);  // use create()

private:
    void load();
    void scheduleSave();
    void saveInBackground();
    // Waits for the debounced save in progress, if any, and takes its outcome.
    void finishWriting();
    void takeWriteOutcome(std::uint64_t write);
    // Publishes saveFailing and says on standard error when saving starts or stops failing.
    void noteSaveOutcome(const Status& saved);
    static std::string encode(const Values& values);
    void setCacheBytes(std::int64_t bytes);

    std::function<void()> m_cleared;
    Files& m_files;
    MainQueue& m_queue;
    Worker& m_worker;
    WebsiteData& m_websiteData;
    std::filesystem::path m_dir;
    Values m_kv;
    std::int64_t m_storeBytes = 0;
    std::int64_t m_cacheBytes = 0;
    bool m_dirty = false;
    bool m_saveFailing = false;
    PostedTask m_retry;
    PostedTask m_debounce;           // the save due after the first change not yet being saved
    std::uint64_t m_generation = 0;  // counts changes, so a save knows whether it wrote the latest
    // The debounced save on its worker: whether it wrote, and the generation it wrote.
    std::unique_ptr<Worker::Job> m_writing;
    std::shared_ptr<std::optional<Status>> m_written;  // set by the job before it ends
    std::uint64_t m_writingGeneration = 0;
    std::uint64_t m_writes = 0;  // debounced saves started
    bool m_saveAgain = false;    // a save came due while one ran
    // Values replaced or removed since the last save: let go on the next save's worker, since
    // one may be the size of a whole board.
    std::vector<std::shared_ptr<const Json>> m_released;
    std::map<long, std::function<void()>> m_pendingChanges;
    long m_nextPendingID = 0;
    // The file on disk could not be read at start: kept aside before the first save. When it
    // cannot be, nothing is written and the change stays dirty, in memory.
    UnreadableFile m_unreadable{"native store", "could not be read"};
    std::unique_ptr<CacheMeter> m_cacheMeter;  // last: its worker ends before the rest goes
};

}  // namespace brevalon
