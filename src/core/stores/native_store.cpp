#include "stores/native_store.h"

#include <cstdio>
#include <utility>
#include <vector>

#include "build_info.h"
#include "platform/files.h"
#include "platform/main_queue.h"
#include "platform/website_data.h"
#include "platform/worker.h"

namespace brevalon {

std::shared_ptr<NativeStore> NativeStore::create(Files& files, MainQueue& queue, Worker& worker,
                                                 WebsiteData& websiteData) {
    auto store = std::make_shared<NativeStore>(files, queue, worker, websiteData);
    std::weak_ptr<NativeStore> weak = store;
    store->m_cacheMeter =
        std::make_unique<CacheMeter>(worker, files, files.cachesDirectory(), [weak, &queue](std::int64_t bytes) {
            queue.post([weak, bytes] {
                if (auto live = weak.lock()) live->setCacheBytes(bytes);
            });
        });
    store->load();
    store->refreshSizes();
    return store;
}

NativeStore::NativeStore(Files& files, MainQueue& queue, Worker& worker, WebsiteData& websiteData)
    : m_files(files),
      m_queue(queue),
      m_worker(worker),
      m_websiteData(websiteData),
      m_dir(files.appSupportDirectory() / build::dataFolderName) {
    // When this fails the first save fails too, and the board says so.
    logFailure(m_files.createDirectories(m_dir), "creating the data folder");
}

void NativeStore::set(std::optional<Json> value, const std::string& key) {
    // The value replaced may be the size of a whole board: it is let go on the save's worker.
    if (auto it = m_kv.find(key); it != m_kv.end()) m_released.push_back(std::move(it->second));
    if (value)
        m_kv[key] = std::make_shared<const Json>(std::move(*value));
    else
        m_kv.erase(key);
    m_dirty = true;
    ++m_generation;
    publish();
    scheduleSave();
}

std::optional<std::string> NativeStore::jsonText(const std::string& key) const {
    auto it = m_kv.find(key);
    if (it == m_kv.end() || !(it->second->is_array() || it->second->is_object())) return std::nullopt;
    return compactJson(*it->second);
}

Subscription NativeStore::addPendingChanges(std::function<void()> finish) {
    long id = m_nextPendingID++;
    m_pendingChanges.emplace(id, std::move(finish));
    return Subscription([weak = weak_from_this(), id] {
        if (auto store = weak.lock()) store->m_pendingChanges.erase(id);
    });
}

void NativeStore::save() {
    // Looked up one by one: finishing one may end another's owner.
    std::vector<long> pending;
    for (const auto& entry : m_pendingChanges) pending.push_back(entry.first);
    for (long id : pending)
        if (auto it = m_pendingChanges.find(id); it != m_pendingChanges.end()) it->second();
    finishWriting();
    m_saveAgain = false;  // this save writes everything
    if (!m_dirty) return;
    auto path = file();
    if (!m_unreadable.mayWrite(m_files, path)) {
        noteSaveOutcome(Error::io("the unreadable " + path.string() + " cannot be kept aside"));
        return;
    }
    // A failed write keeps the change marked dirty, so the next save tries again.
    auto saved = m_files.writeAtomic(path, encode(m_kv));
    if (saved) m_dirty = false;
    noteSaveOutcome(saved);
    m_released.clear();
    refreshSizes();
}

// The debounced save: the snapshot is a copy of the value pointers, taken here; encoding and
// the atomic write run on a worker, and the outcome comes back through the main queue.
void NativeStore::saveInBackground() {
    if (!m_dirty) return;
    if (m_writing) {
        m_saveAgain = true;
        return;
    }
    auto path = file();
    if (!m_unreadable.mayWrite(m_files, path)) {
        m_released.clear();
        noteSaveOutcome(Error::io("the unreadable " + path.string() + " cannot be kept aside"));
        return;
    }
    m_writingGeneration = m_generation;
    std::weak_ptr<NativeStore> weak = weak_from_this();
    m_written = std::make_shared<std::optional<Status>>();
    m_writing = m_worker.start([&files = m_files, &queue = m_queue, path, snapshot = m_kv, weak, written = m_written,
                                write = ++m_writes, released = std::move(m_released)]() mutable {
        *written = files.writeAtomic(path, encode(snapshot));
        // Let go here, not on the main thread: a value replaced or removed since may hold its
        // last reference in these.
        snapshot.clear();
        released.clear();
        queue.post([weak, write] {
            if (auto store = weak.lock()) store->takeWriteOutcome(write);
        });
    });
    m_released.clear();
}

void NativeStore::takeWriteOutcome(std::uint64_t write) {
    // Taken already by finishWriting(), and perhaps a later save started since.
    if (!m_writing || write != m_writes) return;
    finishWriting();
    if (std::exchange(m_saveAgain, false)) saveInBackground();
}

void NativeStore::finishWriting() {
    if (!m_writing) return;
    m_writing->wait();
    m_writing.reset();
    Status written = std::move(m_written->value());
    if (written && m_writingGeneration == m_generation) m_dirty = false;
    noteSaveOutcome(written);
    refreshSizes();
}

void NativeStore::noteSaveOutcome(const Status& saved) {
    bool failing = !saved.ok();
    if (failing && !m_saveFailing)
        std::fprintf(stderr, "native store: cannot save (%s); the changes stay in memory and are tried again\n",
                     saved.error().describe().c_str());
    else if (!failing && m_saveFailing)
        std::fputs("native store: saved again\n", stderr);
    if (failing && m_dirty && !m_retry.pending()) {
        m_retry = m_queue.postAfter(retryDelay, [this] {
            if (m_saveFailing) saveInBackground();
        });
    }
    if (failing == m_saveFailing) return;
    m_saveFailing = failing;
    publish();
}

// Byte for byte what prettyJson gives for the object of all values, without building that
// object: each value is written in place at the indent of a member.
std::string NativeStore::encode(const Values& values) {
    if (values.empty()) return prettyJson(Json::object());
    std::string out = "{\n";
    auto adapter = std::make_shared<nlohmann::detail::output_string_adapter<char, std::string>>(out);
    nlohmann::detail::serializer<Json> writer(adapter, ' ', Json::error_handler_t::replace);
    bool first = true;
    for (const auto& [key, value] : values) {
        if (!std::exchange(first, false)) out += ",\n";
        out += "  ";
        writer.dump(Json(key), false, false, 0);
        out += ": ";
        writer.dump(*value, true, false, 2, 2);
    }
    out += "\n}";
    return out;
}

void NativeStore::refreshSizes() {
    auto storeBytes = m_files.size(file()).value_or(0);
    if (storeBytes != m_storeBytes) {
        m_storeBytes = storeBytes;
        publish();
    }
    if (m_cacheMeter) m_cacheMeter->request();
}

void NativeStore::finishMeasuring() {
    if (m_cacheMeter) m_cacheMeter->stop();
}

void NativeStore::setCacheBytes(std::int64_t bytes) {
    if (bytes == m_cacheBytes) return;
    m_cacheBytes = bytes;
    publish();
}

void NativeStore::clearStore() {
    m_kv.clear();
    m_dirty = true;
    ++m_generation;
    publish();
    save();
    refreshSizes();
    if (m_cleared) m_cleared();
}

void NativeStore::clearWebCache() {
    if (m_cleared) m_cleared();
    std::weak_ptr<NativeStore> weak = weak_from_this();
    m_websiteData.removeAll([weak] {
        if (auto store = weak.lock()) store->refreshSizes();
    });
}

std::int64_t NativeStore::directorySize(const std::filesystem::path& dir) const {
    return CacheMeter::directorySize(m_files, dir);
}

namespace {

// value / unit with one decimal, rounded like "%.1f" (halves to even), in whole-number
// arithmetic: printf's decimal point follows the process locale ("1,0 KB" under de_DE).
std::string oneDecimal(std::int64_t value, std::int64_t unit) {
    std::int64_t tenths = value / unit * 10 + value % unit * 10 / unit;
    std::int64_t rest = value % unit * 10 % unit;
    if (2 * rest > unit || (2 * rest == unit && tenths % 2 == 1)) ++tenths;
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}

}  // namespace

std::string NativeStore::formatBytes(std::int64_t bytes) {
    if (bytes < 1024) return std::to_string(bytes) + " B";
    if (bytes < 1048576) return oneDecimal(bytes, 1024) + " KB";
    return oneDecimal(bytes, 1048576) + " MB";
}

void NativeStore::load() {
    auto path = file();
    // A save cut short by a crash leaves its temporary file; nothing else will ever remove it.
    m_files.removeStaleTemporaries(path);
    auto parsed = m_unreadable.readObject(m_files, path);
    if (!parsed) return;
    for (auto& [key, value] : parsed->items()) m_kv.emplace(key, std::make_shared<const Json>(std::move(value)));
}

void NativeStore::scheduleSave() {
    if (m_debounce.pending()) return;
    m_debounce = m_queue.postAfter(saveDelay, [this] { saveInBackground(); });
}

}  // namespace brevalon
