#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "base/json.h"
#include "base/result.h"

namespace brevalon {

class Files;

// The downloaded board files on disk. Each release lies whole in a folder of its own below the
// hot directory (its board.html and config.json), and one record, release.json, names the
// release in use and the one before it, each with its version. Writing the record is the one
// commit point of every change: a release is staged in a new folder that nothing names yet,
// then the record is replaced atomically, so a process killed at any instant leaves the old
// release or the new one, each with its true version, never a mix. Folders the record does not
// name are debris and go at the next tidy(). Main thread only.
class HotRelease {
public:
    // A version in use and where its files lie; no folder: the built-in page under that version.
    struct Entry {
        std::string version;
        std::optional<std::string> folder;
        // Its page has posted "ready" on this device.
        bool proven = false;

        bool operator==(const Entry&) const = default;
    };
    struct Record {
        std::string channel;
        Entry current;
        std::optional<Entry> previous;

        bool operator==(const Record&) const = default;
    };

    static constexpr const char* recordName = "release.json";
    static constexpr const char* pageName = "board.html";
    static constexpr const char* configName = "config.json";
    // Release folders are named this, then a unique part.
    static constexpr const char* folderPrefix = "release-";

    HotRelease(Files& files, std::filesystem::path hotDirectory);

    // Reads the record (none when there is none, or when it does not read: the built-in page
    // is then in use, and the unreadable record is overwritten by the next commit). Then moves
    // a hot page of the earlier flat layout into a release of its own, and tidies.
    // legacyVersions: the versions the settings recorded for the flat layout's page and the one
    // kept before it.
    void load(const std::string& channel, std::optional<std::string> legacyVersion,
              std::optional<std::string> legacyPreviousVersion);

    const std::optional<Record>& record() const { return m_record; }
    // The page file of an entry with a folder.
    std::filesystem::path pageOf(const Entry& entry) const;
    std::filesystem::path folderPath(const std::string& folder) const { return m_dir / folder; }

    // Writes a release's files into a new folder nobody names yet; its name, or why not. A
    // missing config is not written (the page then finds none beside it).
    Result<std::string> stage(std::string_view page, const std::optional<std::string>& config);
    // Makes record the one on disk (or removes it, with none), then lets go of the folders it no
    // longer names. On failure nothing changed on disk but a folder staged for it.
    Status commit(std::optional<Record> record);
    // Removes folders no record names and temporaries of writes cut short.
    void tidy();

    static Result<Record> decode(const Json& json);
    static Json encode(const Record& record);

private:
    void adoptFlatLayout(const std::string& channel, std::optional<std::string> version,
                         std::optional<std::string> previousVersion);
    std::optional<Entry> adoptFlatFiles(const char* page, const char* config, std::optional<std::string> version);

    Files& m_files;
    std::filesystem::path m_dir;
    std::optional<Record> m_record;
};

}  // namespace brevalon
