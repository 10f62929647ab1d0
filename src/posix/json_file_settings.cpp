/*
 * Keeps the settings in a map that is filled from the file once, at construction, and answers
 * reads from memory alone. A change goes into the map first and then the whole file is written
 * again from it. decodeValue and encodeValue must stay inverse to each other, or a value written
 * in one run would be rejected in the next. m_unreadable carries what load() found wrong over to
 * write(), which asks it before replacing anything.
 */
#include "posix/json_file_settings.h"

#include <utility>

#include "base/base64.h"
#include "base/json.h"
#include "platform/files.h"

namespace brevalon {

namespace {

std::optional<SettingValue> decodeValue(const Json& j) {
    if (j.is_string()) return SettingValue{j.get<std::string>()};
    if (j.is_boolean()) return SettingValue{j.get<bool>()};
    if (j.is_array()) {
        TextList list;
        for (const auto& item : j) {
            // One item that is not text rejects the whole list: ["a", 1] is not cut down to ["a"].
            if (!item.is_string()) return std::nullopt;
            list.push_back(item.get<std::string>());
        }
        return SettingValue{std::move(list)};
    }
    // Further members would vanish at the next write, so an object that has them does not pass as
    // data.
    if (j.is_object() && j.size() == 1 && j.contains("data") && j["data"].is_string()) {
        auto bytes = base64DecodeStrict(j["data"].get_ref<const std::string&>());
        if (!bytes) return std::nullopt;
        return SettingValue{Bytes(bytes->begin(), bytes->end())};
    }
    return std::nullopt;
}

Json encodeValue(const SettingValue& value) {
    struct Visitor {
        Json operator()(const std::string& s) const { return s; }
        Json operator()(bool b) const { return b; }
        Json operator()(const TextList& list) const { return list; }
        Json operator()(const Bytes& bytes) const {
            return Json{
                {"data", base64Encode(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()))}};
        }
    };
    return std::visit(Visitor{}, value);
}

}  // namespace

JsonFileSettings::JsonFileSettings(Files& files, std::filesystem::path file) : m_files(files), m_file(std::move(file)) {
    load();
}

std::optional<SettingValue> JsonFileSettings::value(const std::string& key) const {
    auto it = m_values.find(key);
    if (it == m_values.end()) return std::nullopt;
    return it->second;
}

void JsonFileSettings::setValue(const std::string& key, std::optional<SettingValue> value) {
    // Removing a key that is not there changes nothing, so the file is left alone.
    if (value)
        m_values[key] = std::move(*value);
    else if (m_values.erase(key) == 0)
        return;
    write();
}

void JsonFileSettings::load() {
    // A write cut short by a crash leaves its temporary file; nothing else will ever remove it.
    m_files.removeStaleTemporaries(m_file);
    auto parsed = m_unreadable.readObject(m_files, m_file);
    if (!parsed) return;
    for (const auto& [key, member] : parsed->items()) {
        // {"a": true, "b": 3} loads a alone, as decodeValue takes no numbers, and b marks the
        // file.
        if (auto v = decodeValue(member))
            m_values.emplace(key, std::move(*v));
        else
            m_unreadable.mark();
    }
}

void JsonFileSettings::write() {
    // Subjects, the password digest, the AI key records and the used nonces may still be in
    // the file we could not read: keep it aside rather than write over it.
    if (!m_unreadable.mayWrite(m_files, m_file)) return;
    Json object = Json::object();
    for (const auto& [key, value] : m_values) object[key] = encodeValue(value);
    // The folder may not exist before the first write.
    m_files.createDirectories(m_file.parent_path());
    m_files.writeAtomic(m_file, prettyJson(object) + "\n");
}

}  // namespace brevalon
