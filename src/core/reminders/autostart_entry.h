#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace brevalon {

class Files;

// The XDG autostart entry that starts the app in the background at login
// (~/.config/autostart/com.brevalon.Brevalon.desktop, or the profile's equivalent).
class AutostartEntry {
public:
    // command: the program and its arguments, e.g. {"/usr/bin/brevalon", "--background"}.
    AutostartEntry(Files& files, std::filesystem::path file, std::vector<std::string> command);

    // Writes the entry when wanted (only if it would change) and removes it when not.
    // False when the file system refused, or the command cannot be written in an entry.
    bool apply(bool wanted);

    const std::filesystem::path& file() const { return m_file; }

    // The entry's text; none when an argument holds a line break or is not valid UTF-8.
    static std::optional<std::string> text(const std::vector<std::string>& command);
    // The Exec value: each argument quoted as the Desktop Entry format asks, then escaped
    // as a string value.
    static std::optional<std::string> execValue(const std::vector<std::string>& command);

private:
    Files& m_files;
    std::filesystem::path m_file;
    std::vector<std::string> m_command;
};

}  // namespace brevalon
