#include "stores/native_store.h"

#include <cstdio>
#include <utility>

#include "build_info.h"
#include "platform/files.h"
#include "platform/main_queue.h"
#include "platform/website_data.h"

namespace brevalon {

std::shared_ptr<NativeStore> NativeStore::create(Files& files, MainQueue& queue, WebsiteData& websiteData) {
    auto store = std::make_shared<NativeStore>(files, queue, websiteData);
    std::weak_ptr<NativeStore> weak = store;
    store->m_cacheMeter =
        std::make_unique<CacheMeter>(files, files.cachesDirectory(), [weak, &queue](std::int64_t bytes) {
            queue.post([weak, bytes] {
                if (auto live = weak.lock()) live->setCacheBytes(bytes);
            });
        });
    store->load();
    store->refreshSizes();
    return store;
}

NativeStore::NativeStore(Files& files, MainQueue& queue, WebsiteData& websiteData)
    : m_files(files),
      m_queue(queue),
      m_websiteData(websiteData),
      m_dir(files.appSupportDirectory() / build::dataFolderName) {
    m_files.createDirectories(m_dir);
}

void NativeStore::set(std::optional<Json> value, const std::string& key) {
    if (value)
        m_kv[key] = std::move(*value);
    else
        m_kv.erase(key);
    m_dirty = true;
    publish();
    scheduleSave();
}

std::optional<std::string> NativeStore::jsonText(const std::string& key) const {
    auto it = m_kv.find(key);
    if (it == m_kv.end() || !(it->second.is_array() || it->second.is_object())) return std::nullopt;
    return compactJson(it->second);
}

void NativeStore::save() {
    if (!m_dirty) return;
    auto path = file();
    // The file we could not read at start may still hold what the user stored: keep it
    // aside (the newest one only) instead of writing over it.
    // When it cannot be moved, nothing is written: the change stays dirty, in memory.
    if (m_setAsideUnreadable && m_files.exists(path)) {
        auto aside = path;
        aside += ".unreadable";
        if (!m_files.move(path, aside)) {
            if (!std::exchange(m_toldCannotSetAside, true))
                std::fprintf(stderr, "native store: cannot keep the unreadable %s aside; not saving\n", path.c_str());
            return;
        }
        m_setAsideUnreadable = false;
        std::fprintf(stderr, "native store: %s could not be read; kept aside as %s\n", path.c_str(), aside.c_str());
    }
    // A failed write keeps the change marked dirty, so the next save tries again.
    if (m_files.writeAtomic(path, encode())) m_dirty = false;
    refreshSizes();
}

// A copy of a large store would cost as much as encoding it: the values move into the
// document for the encoding and back out of it afterwards, even if encoding throws. Both
// maps order their keys alike, so they are walked side by side.
std::string NativeStore::encode() {
    Json object(Json::value_t::object);
    auto& members = object.get_ref<Json::object_t&>();
    for (auto& [key, value] : m_kv) members.emplace_hint(members.end(), key, std::move(value));
    struct MoveBack {
        std::map<std::string, Json>& kv;
        Json::object_t& members;
        ~MoveBack() {
            auto from = members.begin();
            for (auto& entry : kv) entry.second = std::move((from++)->second);
        }
    } moveBack{m_kv, members};
    return prettyJson(object);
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
    publish();
    save();
    refreshSizes();
}

void NativeStore::clearWebCache() {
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
    if (!m_files.exists(path)) return;
    auto text = m_files.read(path);
    auto parsed = text ? parseJson(*text) : Result<Json>(Error::io("unreadable"));
    if (!parsed || !parsed->is_object()) {
        m_setAsideUnreadable = true;
        return;
    }
    for (auto& [key, value] : parsed->items()) m_kv.emplace(key, std::move(value));
}

void NativeStore::scheduleSave() {
    std::weak_ptr<NativeStore> weak = weak_from_this();
    m_queue.postAfter(saveDelay, [weak] {
        if (auto store = weak.lock()) store->save();
    });
}

}  // namespace brevalon
