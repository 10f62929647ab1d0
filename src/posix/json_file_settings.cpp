#include "posix/json_file_settings.h"

#include <cstdio>
#include <utility>

#include "base/base64.h"
#include "base/json.h"
#include "platform/files.h"

namespace brevalon {

namespace {

std::optional<SettingValue> decodeValue(const Json& j) {
    if (const auto* text = j.get_ptr<const std::string*>()) return SettingValue{*text};
    if (const auto* flag = j.get_ptr<const bool*>()) return SettingValue{*flag};
    if (j.is_array()) {
        TextList list;
        for (const auto& item : j) {
            const auto* text = item.get_ptr<const std::string*>();
            if (!text) return std::nullopt;
            list.push_back(*text);
        }
        return SettingValue{std::move(list)};
    }
    auto data = j.is_object() && j.size() == 1 ? j.find("data") : j.end();
    if (const auto* encoded = data != j.end() ? data->get_ptr<const std::string*>() : nullptr) {
        auto bytes = base64DecodeStrict(*encoded);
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
    if (value)
        m_values[key] = std::move(*value);
    else if (m_values.erase(key) == 0)
        return;
    m_dirty = true;
    (void)write();  // a failure is told there and tried again with the next change or at flush()
}

Status JsonFileSettings::flush() {
    if (!m_dirty) return Ok{};
    return write();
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

Status JsonFileSettings::write() {
    // Subjects, the password digest, the AI key records and the used nonces may still be in
    // the file we could not read: keep it aside rather than write over it.
    if (!m_unreadable.mayWrite(m_files, m_file)) return Error::io("the unreadable settings file cannot be kept aside");
    Json object = Json::object();
    for (const auto& [key, value] : m_values) object[key] = encodeValue(value);
    auto written = m_files.createDirectories(m_file.parent_path());
    if (written) written = m_files.writeAtomic(m_file, prettyJson(object) + "\n");
    if (!written) {
        // Once per run of failures: a user changing settings on a full disk gets one line, not one a click.
        if (!m_failing)
            std::fprintf(stderr, "settings: cannot save (%s); kept in memory and tried again\n",
                         written.error().describe().c_str());
        m_failing = true;
        return written;
    }
    if (std::exchange(m_failing, false)) std::fputs("settings: saved again\n", stderr);
    m_dirty = false;
    return Ok{};
}

}  // namespace brevalon
