/*
 * Builds a desktop autostart entry from a command and makes the file on disk match: apply(true)
 * writes it unless it is already identical, apply(false) removes it. The command passes through
 * two layers of escaping, quoted() for each argument and execValue() for the string value around
 * them all. An argument that cannot be expressed fails the whole entry, and then apply() returns
 * false before touching the file.
 */
#include "reminders/autostart_entry.h"

#include <cstdint>
#include <string_view>

#include "base/utf8.h"
#include "platform/files.h"

namespace brevalon {

namespace {

constexpr std::string_view reserved = " \t\"'\\><~|&;$*?#()`";

std::optional<std::string> quoted(const std::string& argument) {
    if (argument.find_first_of("\n\r") != std::string::npos || !isValidUtf8(argument)) return std::nullopt;
    std::string out;
    // An empty argument needs quotes too, or it would vanish between the separating spaces.
    bool quote = argument.empty() || argument.find_first_of(reserved) != std::string::npos;
    if (quote) out += '"';
    for (char c : argument) {
        if (quote && (c == '"' || c == '`' || c == '$' || c == '\\')) out += '\\';
        if (c == '%') out += '%';  // a lone % starts a field code
        out += c;
    }
    if (quote) out += '"';
    return out;
}

}  // namespace

AutostartEntry::AutostartEntry(Files& files, std::filesystem::path file, std::vector<std::string> command)
    : m_files(files), m_file(std::move(file)), m_command(std::move(command)) {}

std::optional<std::string> AutostartEntry::execValue(const std::vector<std::string>& command) {
    if (command.empty()) return std::nullopt;
    std::string line;
    for (const auto& argument : command) {
        auto q = quoted(argument);
        if (!q) return std::nullopt;
        if (!line.empty()) line += ' ';
        line += *q;
    }
    // Exec is a string value, whose own escape is the backslash: double every one.
    std::string value;
    // For example, the argument a$b leaves quoted() as "a\$b" and is stored as "a\\$b"; a literal
    // backslash ends up as four.
    for (char c : line) {
        if (c == '\\') value += '\\';
        value += c;
    }
    return value;
}

std::optional<std::string> AutostartEntry::text(const std::vector<std::string>& command) {
    auto exec = execValue(command);
    if (!exec) return std::nullopt;
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Brevalon 岫文\n"
           "Comment=在后台提醒明天的作业\n"
           "Exec=" +
           *exec +
           "\n"
           "Icon=com.brevalon.Brevalon\n"
           "Terminal=false\n"
           "NoDisplay=true\n"
           "X-GNOME-Autostart-enabled=true\n";
}

bool AutostartEntry::apply(bool wanted) {
    // A file that is already absent counts as success.
    if (!wanted) return !m_files.exists(m_file) || m_files.removeAll(m_file).ok();
    auto entry = text(m_command);
    if (!entry) return false;
    auto size = m_files.size(m_file);
    // The size is compared first, so a file of another length is rewritten without being read.
    if (size && *size == static_cast<std::int64_t>(entry->size()) && m_files.read(m_file) == *entry) return true;
    if (!m_files.createDirectories(m_file.parent_path()).ok()) return false;
    m_files.removeStaleTemporaries(m_file);
    return m_files.writeAtomic(m_file, *entry).ok();
}

}  // namespace brevalon
