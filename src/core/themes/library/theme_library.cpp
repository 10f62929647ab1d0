/*
 * Keeps the imported packs in memory and in index.json, and remembers which one is active. At
 * construction load() decodes the file, admits the packs that verify and restores the active id.
 * importPack() decodes, verifies, merges and saves, undoing the merge if the save fails. What
 * load() cannot use marks m_unreadable, which save() consults before it overwrites the index.
 */
#include "themes/library/theme_library.h"

#include <algorithm>
#include <utility>

#include "base/json.h"
#include "build_info.h"
#include "platform/files.h"
#include "platform/settings.h"
#include "themes/pack/theme_bridge_crypto.h"
#include "themes/pack/theme_pack_codec.h"

namespace brevalon {

std::optional<std::vector<ThemePack>> ThemeLibrary::decodeIndex(const std::string& text) {
    auto parsed = parseJson(text);
    if (!parsed || !parsed->is_array()) return std::nullopt;
    std::vector<ThemePack> packs;
    packs.reserve(parsed->size());
    for (const auto& record : *parsed) {
        auto pack = ThemePackCodec::decodeValue(record);
        // Refuses the whole list instead of skipping the record, so load() marks the file as
        // unreadable.
        if (!pack) return std::nullopt;
        packs.push_back(std::move(pack).value());
    }
    return packs;
}

ThemeLibrary::ThemeLibrary(Files& files, Settings& settings, std::optional<std::string> packSigningSecret)
    : m_files(files),
      m_settings(settings),
      m_secret(std::move(packSigningSecret)),
      m_dir(files.appSupportDirectory() / build::dataFolderName / "themes") {
    logFailure(m_files.createDirectories(m_dir), "creating the themes folder");
    load();
}

void ThemeLibrary::setLastMessage(std::string message) {
    m_lastMessage = std::move(message);
    publish();
}

void ThemeLibrary::load() {
    m_files.removeStaleTemporaries(indexFile());  // left by a save cut short by a crash
    // No index is the normal state before the first import, so nothing is marked.
    if (!m_files.exists(indexFile())) return;
    auto text = m_files.read(indexFile());
    // A failed read and a failed decode both end as no packs, and are handled alike below.
    auto packs = text ? decodeIndex(*text) : std::nullopt;
    if (!packs) {
        m_unreadable.mark();
        return;
    }
    for (auto& pack : *packs) {
        // Unlike a record that does not decode, a pack that does not verify costs only itself: the
        // others still load, and the mark makes the next save keep the old file aside first.
        if (verifies(pack))
            m_packs.push_back(std::move(pack));
        else
            m_unreadable.mark();
    }
    auto stored = m_settings.text(activePackKey).value_or("");
    // Restored only when its pack was loaded. Otherwise there is no active pack for this run,
    // while the stored setting is left as it was.
    if (std::any_of(m_packs.begin(), m_packs.end(), [&](const ThemePack& p) { return p.id == stored; }))
        m_activePackID = stored;
    publish();
}

Status ThemeLibrary::save() {
    std::string out = "[";
    for (const auto& pack : m_packs) {
        // The whole text is built before the file is touched, so a pack that cannot be encoded
        // leaves the index as it was.
        BREVALON_TRY(auto compact, ThemePackCodec::encode(pack, false));
        // Before the first pack out is just "[", of size 1, so no comma is written; two packs give
        // "[a,b]" and none gives "[]".
        if (out.size() > 1) out += ',';
        out += compact;
    }
    out += ']';
    // Packs we could not read or verify (a damaged record, a changed signing secret) are still
    // in the file: keep it aside rather than write over them.
    if (!m_unreadable.mayWrite(m_files, indexFile())) return Error::io("the unreadable index cannot be kept aside");
    return m_files.writeAtomic(indexFile(), out);
}

std::optional<std::string> ThemeLibrary::importPack(std::string_view bytes) {
    auto reject = [this](std::string message) {
        setLastMessage(message);
        return std::optional<std::string>(std::move(message));
    };
    auto decoded = ThemePackCodec::decode(bytes);
    if (!decoded) return reject("拒绝：不是有效的主题包格式");
    ThemePack pack = std::move(decoded).value();
    if (!verifies(pack)) return reject("拒绝：签名校验失败（非绘岚签发，不予导入）");

    // Kept so that a failed save can put the list back exactly as it was.
    auto before = m_packs;
    // A pack with a known id replaces the old one in its place, whatever the two versions are; a
    // new id goes to the end.
    auto same = std::find_if(m_packs.begin(), m_packs.end(), [&](const ThemePack& p) { return p.id == pack.id; });
    // Copied now because pack is moved from below, while the success message still needs the name.
    std::string name = pack.name;
    if (same != m_packs.end())
        *same = std::move(pack);
    else
        m_packs.push_back(std::move(pack));
    // A pack listed but not on disk would be gone at the next start, after the user was told
    // it had arrived.
    if (auto saved = save(); !saved) {
        logFailure(saved, "saving the theme library");
        m_packs = std::move(before);
        return reject(std::string(importSaveFailedMessage));
    }
    // Also publishes, which is how observers learn of the changed list.
    setLastMessage("已导入主题「" + name + "」");
    return std::nullopt;
}

std::optional<ThemePack> ThemeLibrary::activate(const std::string& id) {
    auto pack = packWithID(id);
    // An unknown id or a signature that fails leaves the current active pack and its setting
    // unchanged.
    if (!pack || !verifies(*pack)) return std::nullopt;
    m_activePackID = id;
    m_settings.setValue(activePackKey, SettingValue{id});
    publish();
    return pack;
}

bool ThemeLibrary::verifies(const ThemePack& pack) const {
    return ThemeBridgeCrypto::verify(pack, m_secret);
}

std::optional<ThemePack> ThemeLibrary::packWithID(const std::string& id) const {
    auto it = std::find_if(m_packs.begin(), m_packs.end(), [&](const ThemePack& p) { return p.id == id; });
    if (it == m_packs.end()) return std::nullopt;
    // Returns a copy, so the caller's pack is unaffected by later imports that change or
    // reallocate m_packs.
    return *it;
}

std::optional<std::string> ThemeLibrary::activePackJson() const {
    if (!m_activePackID) return std::nullopt;
    auto pack = packWithID(*m_activePackID);
    if (!pack) return std::nullopt;
    auto pretty = ThemePackCodec::encode(*pack, true);
    if (!pretty) return std::nullopt;
    return std::move(pretty).value();
}

}  // namespace brevalon
