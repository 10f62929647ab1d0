#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "base/json.h"
#include "base/observable.h"
#include "stores/cache_meter.h"

namespace brevalon {

class Files;
class MainQueue;
class WebsiteData;

// The durable key-value store the board page keeps its data in, in place of browser
// storage. Values are JSON exactly as the page posted them; changes are written, debounced
// by 0.4 s, to Brevalon/nativestore.json. Also measures its file and the caches directory
// for the storage screen. Main thread only, except the walk of the caches directory, which
// runs on a worker of its own and publishes cacheBytes through the main queue.
class NativeStore : public Observable, public std::enable_shared_from_this<NativeStore> {
public:
    static constexpr std::chrono::milliseconds saveDelay{400};

    // Loads the file and measures sizes. Always held by a shared_ptr: the debounced save
    // holds the store weakly.
    static std::shared_ptr<NativeStore> create(Files& files, MainQueue& queue, WebsiteData& websiteData);
    // The process's instance: the one the installed composition made (app/composition.h).
    static std::shared_ptr<NativeStore> shared();

    const std::map<std::string, Json>& kv() const { return m_kv; }
    std::int64_t storeBytes() const { return m_storeBytes; }
    std::int64_t cacheBytes() const { return m_cacheBytes; }
    bool dirty() const { return m_dirty; }
    const std::filesystem::path& dir() const { return m_dir; }
    std::filesystem::path file() const { return m_dir / "nativestore.json"; }

    // Present value: stored under key, replacing any earlier one. Absent: key removed.
    void set(std::optional<Json> value, const std::string& key);
    // Compact JSON of the value when it is an array or object; nothing otherwise.
    std::optional<std::string> jsonText(const std::string& key) const;
    void save();
    // storeBytes at once; cacheBytes when the walk on the worker ends and the main queue runs.
    void refreshSizes();
    // Waits for a walk in progress and measures the caches no more: for the end of the
    // process, before the files and the queue the walk uses go away.
    void finishMeasuring();
    void clearStore();
    void clearWebCache();

    std::int64_t directorySize(const std::filesystem::path& dir) const;
    static std::string formatBytes(std::int64_t bytes);

    NativeStore(Files& files, MainQueue& queue, WebsiteData& websiteData);  // use create()

private:
    void load();
    void scheduleSave();
    std::string encode();
    void setCacheBytes(std::int64_t bytes);

    Files& m_files;
    MainQueue& m_queue;
    WebsiteData& m_websiteData;
    std::filesystem::path m_dir;
    std::map<std::string, Json> m_kv;
    std::int64_t m_storeBytes = 0;
    std::int64_t m_cacheBytes = 0;
    bool m_dirty = false;
    bool m_setAsideUnreadable = false;  // the file on disk could not be read at start
    bool m_toldCannotSetAside = false;
    std::unique_ptr<CacheMeter> m_cacheMeter;  // last: its worker ends before the rest goes
};

}  // namespace brevalon
