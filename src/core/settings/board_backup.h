#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "base/json.h"
#include "platform/settings.h"

namespace brevalon {

class Clock;
class CurrentBoard;
class Files;
class NativeStore;
class SubjectStore;

// The board in a file the user keeps, and back: "导出备份" and "导入备份" of the storage screen.
// A backup holds the native store (the page's items and preferences) and the settings the
// board needs (subjects, base theme). Never an AI key, never the access password: those stay
// on the device. The file is JSON:
//   {"format":"brevalon-backup","version":1,"exportedAt":<seconds>,
//    "store":{<key>:<value>,…},"settings":{"subjects":[…],"theme":"石墨"}}
// A file to import is hostile input: at most maxBytes, decoded strictly (a member of the wrong
// type refuses the whole file), and before anything is replaced the current data is written
// aside as a backup of its own. Main thread only.
class BoardBackup {
public:
    struct Dependencies {
        NativeStore& store;
        SubjectStore& subjects;
        Settings& settings;
        Files& files;
        Clock& clock;
        CurrentBoard* board = nullptr;  // the page to reload after an import; may be null
    };
    // What a backup file holds, decoded.
    struct Contents {
        std::map<std::string, Json> store;
        std::optional<TextList> subjects;
        std::optional<std::string> theme;
        std::size_t items = 0;  // entries of "board.items"
    };
    // The outcome of an export or import, as the one line the screen shows.
    struct Outcome {
        bool done = false;
        std::string message;
    };

    static constexpr const char* format = "brevalon-backup";
    static constexpr std::int64_t formatVersion = 1;
    static constexpr std::int64_t maxBytes = 64 << 20;
    static constexpr std::size_t maxKeyBytes = 256;
    // Sent to the page after an import: it stops writing (so that nothing it still holds
    // overwrites the import) and loads again from the store.
    static constexpr const char* reloadScript =
        "window.__brevalon && window.__brevalon.holdWrites && window.__brevalon.holdWrites(); location.reload();";

    explicit BoardBackup(Dependencies dependencies) : m_deps(dependencies) {}

    // The backup of what is there now, as the file holds it.
    std::string exportText() const;
    Outcome exportTo(const std::filesystem::path& path);
    // The name offered for a new backup file ("岫文备份-2026-12-17.json", in UTC).
    std::string suggestedName() const;

    // A file to import, read: its contents, or the one line that says why it is refused.
    struct Reading {
        std::optional<Contents> contents;
        std::string refusal;
    };
    Reading read(const std::filesystem::path& path) const;
    static Reading decode(std::string_view text);
    // Keeps the current data aside, replaces it by the backup's and reloads the page.
    Outcome restore(const Contents& contents);
    // Where the current data is kept before an import replaces it.
    std::filesystem::path keptAsideDirectory() const;

private:
    Dependencies m_deps;
};

}  // namespace brevalon
