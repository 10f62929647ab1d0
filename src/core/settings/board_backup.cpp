/*
 * Writes the board's stored values, the subject list and the theme to one JSON file, and brings
 * such a file back. Reading and restoring are separate steps: read and decode check the whole file
 * and return either its contents or a refusal text, changing nothing, and restore then applies the
 * contents. Before it does, restore saves the present data through the same exportText, so the
 * copy kept aside has the form of any other backup. The board page, when there is one, is told
 * last.
 */
#include "settings/board_backup.h"

#include <chrono>
#include <cstdio>
#include <vector>

#include "base/text.h"
#include "board/current_board.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "stores/board_items.h"
#include "stores/native_store.h"
#include "stores/subject_store.h"
#include "themes/builtin/base_theme.h"

namespace brevalon {

namespace {

// Counted in bytes: a Chinese character usually takes three in UTF-8, so 21 of them fit.
constexpr std::size_t maxSubjectBytes = 64;

// "2026-12-17" and "20261217-053000" of a time, in UTC.
std::string dayText(double instant, bool withTime) {
    using namespace std::chrono;
    sys_seconds at{seconds(static_cast<long long>(instant))};
    // Floor rounds towards the past, so the time left over is never negative, even before 1970:
    // instant -1 gives 1969-12-31 and 23:59:59.
    auto day = floor<days>(at);
    year_month_day ymd{day};
    hh_mm_ss clock{at - day};
    char text[96];  // room for any value the formats can take, not only real times
    if (withTime)
        std::snprintf(text, sizeof text, "%04d%02u%02u-%02lld%02lld%02lld", static_cast<int>(ymd.year()),
                      static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                      static_cast<long long>(clock.hours().count()), static_cast<long long>(clock.minutes().count()),
                      static_cast<long long>(clock.seconds().count()));
    else
        std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(ymd.year()),
                      static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()));
    return text;
}

bool knownTheme(const std::string& name) {
    for (const auto& t : BaseTheme::all())
        if (t.name == name) return true;
    return false;
}

// A reading without contents is a refusal, and its text is what the user sees. A successful one
// carries contents and an empty text.
BoardBackup::Reading refused(const std::string& why) {
    return {std::nullopt, "无法导入：" + why};
}

bool hasControlCharacter(std::string_view text) {
    // Read as unsigned, since bytes of multi-byte characters are 0x80 and up and would be negative
    // as a signed char, thus below 0x20.
    for (unsigned char c : text)
        if (c < 0x20 || c == 0x7F) return true;
    return false;
}

// The subjects of a backup: absent, or 1 to 30 names that are text and not blank.
Result<std::optional<TextList>> decodeSubjects(const Json& settings) {
    auto found = settings.find("subjects");
    // Three outcomes must stay apart: an error refuses the file, an empty optional leaves the
    // present subjects alone, and a list replaces them.
    if (found == settings.end() || found->is_null()) return std::optional<TextList>();
    if (!found->is_array() || found->empty() || found->size() > SubjectStore::maxSubjects)
        return Error::format("subjects: not a list of 1 to 30");
    TextList subjects;
    for (const Json& entry : *found) {
        // The pointer form gives null for an entry of another type, where a plain get would throw.
        const auto* text = entry.get_ptr<const std::string*>();
        if (!text) return Error::format("subjects: an entry is not text");
        std::string name = trimWhitespaceAndNewlines(*text);
        // Tested after trimming, so a line break at the end of a name is dropped and the name
        // accepted, while one in the middle is refused.
        if (name.empty() || name.size() > maxSubjectBytes || hasControlCharacter(name))
            return Error::format("subjects: an empty, long or odd name");
        subjects.push_back(std::move(name));
    }
    return std::optional<TextList>(std::move(subjects));
}

}  // namespace

std::string BoardBackup::exportText() const {
    Json store = Json::object();
    // A key without a value is left out of the file, so it reads back as absent.
    for (const auto& [key, value] : m_deps.store.kv())
        if (value) store[key] = *value;
    Json settings = {{"subjects", m_deps.subjects.subjects()}, {"theme", ActiveBaseTheme::read(m_deps.settings)}};
    Json file = {{"format", format},
                 {"version", formatVersion},
                 {"exportedAt", static_cast<std::int64_t>(m_deps.clock.now())},
                 {"store", std::move(store)},
                 {"settings", std::move(settings)}};
    return prettyJson(file);
}

std::string BoardBackup::suggestedName() const {
    return "岫文备份-" + dayText(m_deps.clock.now(), false) + ".json";
}

BoardBackup::Outcome BoardBackup::exportTo(const std::filesystem::path& path) {
    if (!m_deps.files.writeAtomic(path, exportText())) return {false, "导出失败：没能写入所选的位置"};
    return {true, "已导出备份（" + std::to_string(boardItems::count(m_deps.store)) + " 项作业）：" +
                      path.filename().string()};
}

BoardBackup::Reading BoardBackup::read(const std::filesystem::path& path) const {
    // Asked before reading, so a huge file is turned away without being loaded. The text's own
    // length is tested again below, because the file can grow between the two calls.
    auto size = m_deps.files.size(path);
    if (!size) return refused("文件读不出来");
    if (*size > maxBytes) return refused("文件超过 64 MB，不是岫文的备份");
    auto text = m_deps.files.read(path);
    if (!text || static_cast<std::int64_t>(text->size()) > maxBytes) return refused("文件读不出来");
    return decode(*text);
}

BoardBackup::Reading BoardBackup::decode(std::string_view text) {
    auto parsed = parseJson(text);
    if (!parsed || !parsed->is_object()) return refused("这不是岫文的备份文件");
    const Json& file = *parsed;
    auto kind = requiredString(file, "format");
    if (!kind || *kind != format) return refused("这不是岫文的备份文件");
    auto version = requiredInt64(file, "version");
    if (!version) return refused("这不是岫文的备份文件");
    // A newer version gets its own message, since the file may be intact and merely beyond what
    // this code understands.
    if (*version > formatVersion) return refused("这个备份来自更新版本的岫文");
    if (*version < 1) return refused("这不是岫文的备份文件");

    auto store = file.find("store");
    auto settings = file.find("settings");
    if (store == file.end() || !store->is_object() || settings == file.end() || !settings->is_object())
        return refused("备份内容不完整");
    Contents contents;
    for (const auto& [key, value] : store->items()) {
        // One bad key refuses the whole file. Skipping it would not be harmless, because restore
        // removes the stored keys that the contents lack.
        if (key.empty() || key.size() > maxKeyBytes || hasControlCharacter(key)) return refused("备份内容已损坏");
        contents.store.emplace(key, value);
    }
    // A backup without this key is still accepted. The number taken here is what restore reports
    // at the end.
    if (auto items = contents.store.find(boardItems::key); items != contents.store.end()) {
        if (!items->second.is_array()) return refused("备份里的作业数据已损坏");
        contents.items = items->second.size();
    }
    auto subjects = decodeSubjects(*settings);
    if (!subjects) return refused("备份里的科目列表已损坏");
    contents.subjects = std::move(*subjects);
    // A failed result means the member cannot be used and refuses the file; a result holding no
    // value leaves the present theme in place.
    auto theme = optionalString(*settings, "theme");
    if (!theme) return refused("备份内容已损坏");
    // A theme this version does not know (from a newer one) is left out, not refused.
    if (*theme && knownTheme(**theme)) contents.theme = **theme;
    return {std::move(contents), ""};
}

std::filesystem::path BoardBackup::keptAsideDirectory() const {
    return m_deps.store.dir() / "backups";
}

BoardBackup::Outcome BoardBackup::restore(const Contents& contents) {
    // First the data that is there now, in a backup of its own: without it, nothing changes.
    const auto aside = keptAsideDirectory() / ("导入前-" + dayText(m_deps.clock.now(), true) + ".json");
    // The name carries the time to the second, so imports made at different seconds get copies of
    // their own.
    if (!m_deps.files.createDirectories(aside.parent_path()) || !m_deps.files.writeAtomic(aside, exportText()))
        return {false, "无法导入：没能先把现在的数据另存一份，什么都没有改"};

    // The keys are gathered first because set may change the very map the loop is walking.
    std::vector<std::string> gone;
    for (const auto& [key, value] : m_deps.store.kv())
        if (!contents.store.count(key)) gone.push_back(key);
    // The store is replaced as a whole, not merged: with keys a and b now and b and c in the
    // backup, a is removed, then b and c are set.
    for (const auto& key : gone) m_deps.store.set(std::nullopt, key);
    for (const auto& [key, value] : contents.store) m_deps.store.set(value, key);
    m_deps.store.save();
    // Unlike the store, subjects and theme are optional: when the contents have none, the present
    // ones stay.
    if (contents.subjects) m_deps.subjects.setSubjects(*contents.subjects);
    if (contents.theme) ActiveBaseTheme::write(m_deps.settings, *contents.theme);
    // Comes last, so the page finds the new store, subjects and theme when the script runs.
    if (m_deps.board) m_deps.board->evaluate(reloadScript);

    return {true, "已导入备份：" + std::to_string(contents.items) + " 项作业" +
                      (contents.subjects ? "、" + std::to_string(contents.subjects->size()) + " 个科目" : "") +
                      "。原来的数据另存为 " + aside.filename().string()};
}

}  // namespace brevalon
