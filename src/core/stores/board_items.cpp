#include "stores/board_items.h"

#include "base/json.h"
#include "stores/native_store.h"

namespace brevalon::boardItems {

namespace {

bool isOf(const Json& entry, const std::string& subject) {
    if (!entry.is_object()) return false;
    auto named = optionalString(entry, "subject");
    return named && *named && **named == subject;
}

}  // namespace

std::size_t count(const NativeStore& store) {
    auto found = store.kv().find(key);
    return found != store.kv().end() && found->second && found->second->is_array() ? found->second->size() : 0;
}

std::size_t countOfSubject(const NativeStore& store, const std::string& subject) {
    auto found = store.kv().find(key);
    if (found == store.kv().end() || !found->second || !found->second->is_array()) return 0;
    std::size_t n = 0;
    for (const Json& entry : *found->second) n += isOf(entry, subject);
    return n;
}

std::size_t renameSubject(NativeStore& store, const std::string& from, const std::string& to) {
    auto found = store.kv().find(key);
    if (found == store.kv().end() || !found->second || !found->second->is_array()) return 0;
    Json items = *found->second;
    std::size_t moved = 0;
    for (Json& entry : items)
        if (isOf(entry, from)) {
            entry["subject"] = to;
            ++moved;
        }
    if (moved) store.set(std::move(items), key);
    return moved;
}

}  // namespace brevalon::boardItems
