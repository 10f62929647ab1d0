#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/observable.h"
#include "base/result.h"
#include "platform/unreadable_file.h"
#include "themes/pack/theme_pack.h"

namespace brevalon {

class Files;
class Settings;

// The imported theme packs, kept in Brevalon/themes/index.json, and the one the user made
// active (setting "activePackID"). Packs enter only through importPack, and only signed;
// nothing is ever removed. An index.json that does not decode, or holds a pack that no longer
// verifies, is kept aside as index.json.unreadable (the newest only) before the first save
// writes over it; while it cannot be moved nothing is written. Main thread only.
class ThemeLibrary : public Observable {
public:
    static constexpr const char* activePackKey = "activePackID";
    static constexpr const char* importSaveFailedMessage = "导入失败：主题包未能保存到磁盘，请检查存储空间";

    // packSigningSecret: what packs must be signed with; without one nothing verifies.
    ThemeLibrary(Files& files, Settings& settings, std::optional<std::string> packSigningSecret);

    // index.json must decode as a whole: one bad record and there are no records at all.
    static std::optional<std::vector<ThemePack>> decodeIndex(const std::string& text);

    const std::vector<ThemePack>& packs() const { return m_packs; }
    const std::optional<std::string>& activePackID() const { return m_activePackID; }
    const std::string& lastMessage() const { return m_lastMessage; }
    void setLastMessage(std::string message);
    const std::filesystem::path& dir() const { return m_dir; }

    // Writes index.json; fails, with nothing written, while an unreadable index cannot be kept aside.
    Status save();
    // None on success; otherwise the rejection message, also left in lastMessage. A pack that
    // cannot be saved is not imported.
    std::optional<std::string> importPack(std::string_view bytes);
    std::optional<ThemePack> activate(const std::string& id);
    std::optional<ThemePack> packWithID(const std::string& id) const;
    // Whether the pack's signature holds under the library's signing secret.
    bool verifies(const ThemePack& pack) const;
    // The active pack in its pretty form, as the page receives it; none when there is no
    // active pack or it cannot be encoded.
    std::optional<std::string> activePackJson() const;

private:
    void load();
    std::filesystem::path indexFile() const { return m_dir / "index.json"; }

    Files& m_files;
    Settings& m_settings;
    std::optional<std::string> m_secret;
    std::filesystem::path m_dir;
    std::vector<ThemePack> m_packs;
    std::optional<std::string> m_activePackID;
    std::string m_lastMessage;
    UnreadableFile m_unreadable{"theme library", "held packs that could not be read or verified"};
};

}  // namespace brevalon
