#pragma once

#include <filesystem>
#include <optional>

#include "base/json.h"

namespace brevalon {

class Files;

// A file of ours that could not be read (or not wholly) when it was loaded may still hold what
// the user stored. Before the first write over it, it is kept aside as "<name>.unreadable" (the
// newest one only), with one line on standard error; when it cannot be moved, nothing may be
// written, and that is said once. Main thread only, like its owner.
class UnreadableFile {
public:
    // owner names who speaks in the lines ("settings"); what says what was wrong with the file
    // ("could not be read").
    UnreadableFile(const char* owner, const char* what) : m_owner(owner), m_what(what) {}

    // The file read as a JSON object: nothing when there is no file, and nothing, the file
    // marked, when it does not read as one.
    std::optional<Json> readObject(const Files& files, const std::filesystem::path& path);
    // The load found the file unreadable, or parts of it.
    void mark() { m_marked = true; }
    // Whether path may be written now: true once it has been kept aside, or when there is
    // nothing to keep (never marked, or the file has gone meanwhile).
    bool mayWrite(Files& files, const std::filesystem::path& path);

private:
    const char* m_owner;
    const char* m_what;
    bool m_marked = false;
    bool m_toldCannotMove = false;
};

}  // namespace brevalon
