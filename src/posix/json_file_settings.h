#pragma once

#include <filesystem>
#include <map>

#include "platform/settings.h"
#include "platform/unreadable_file.h"

namespace brevalon {

class Files;

// Settings kept as one JSON object in a file. Text, boolean and list-of-text values are
// plain JSON; data values are {"data": "<base64>"}. Every change rewrites the file through
// Files::writeAtomic. A file that cannot be read as such an object reads as empty, and one
// with members of an unknown shape reads without them; either way the file is kept aside as
// "<name>.unreadable" (the newest such file only) before the first write replaces it, and
// while it cannot be moved nothing is written (the values stay in memory). A write that fails
// says so in one line and leaves the values to the next change or to flush().
class JsonFileSettings : public Settings {
public:
    JsonFileSettings(Files& files, std::filesystem::path file);

    std::optional<SettingValue> value(const std::string& key) const override;
    void setValue(const std::string& key, std::optional<SettingValue> value) override;
    Status flush() override;
    // Values are held that the file does not have yet.
    bool dirty() const { return m_dirty; }

private:
    void load();
    Status write();

    Files& m_files;
    std::filesystem::path m_file;
    std::map<std::string, SettingValue> m_values;
    bool m_dirty = false;
    bool m_failing = false;
    UnreadableFile m_unreadable{"settings", "could not be read"};
};

}  // namespace brevalon
