#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/crypto.h"
#include "base/result.h"

namespace brevalon {

namespace fs = std::filesystem;

// A file written in pieces as its bytes arrive (a download's body), beside where it will be
// moved. It is removed when this goes, unless release() handed it on.
class PartFile {
public:
    virtual ~PartFile() = default;
    virtual const fs::path& path() const = 0;
    // Error::code is the system's error number (ENOSPC when the disk is full).
    virtual Status append(std::string_view bytes) = 0;
    // Makes what was appended durable and closes the file; nothing is appended after. Syncing a
    // large file can take seconds: callers on the main thread run this on another thread, which
    // is safe as long as nothing else touches the file meanwhile.
    virtual Status finish() = 0;
    // The caller now owns the file at path(): it is no longer removed when this goes.
    virtual fs::path release() = 0;
};

// The file system as the stores see it. writeAtomic is the only way anything writes a file:
// temp file in the same directory, write, fsync, rename over the target, fsync the directory,
// so a reader sees the old file or the new one, never a mix, even after a crash.
// Every operation that changes the file system answers a Status whose error carries the
// system's error number (Error::code), so a failure can be told and reported, never dropped.
class Files {
public:
    virtual ~Files() = default;

    // Root under which the app keeps its own folder, build::dataFolderName (the platform's
    // app-support root).
    virtual fs::path appSupportDirectory() const = 0;
    // The app's own caches directory; only ever measured and cleared, never relied on.
    virtual fs::path cachesDirectory() const = 0;

    virtual bool exists(const fs::path& path) const = 0;
    // Size of a regular file; nullopt when missing or not a file.
    virtual std::optional<std::int64_t> size(const fs::path& path) const = 0;
    virtual std::optional<std::string> read(const fs::path& path) const = 0;
    // SHA-256 of a file's content, read in pieces (a package may be far larger than memory
    // should hold); nullopt when it cannot be read whole.
    virtual std::optional<Digest256> sha256(const fs::path& path) const = 0;
    virtual Status createDirectories(const fs::path& path) = 0;
    virtual Status writeAtomic(const fs::path& path, std::string_view bytes) = 0;
    // A new, empty file in dir whose name begins with prefix and ends in characters chosen so
    // that it is no other file; error when it cannot be made.
    virtual Result<std::unique_ptr<PartFile>> createPartFile(const fs::path& dir, std::string_view prefix) = 0;
    // Bytes an unprivileged writer may still put on the file system that holds path; nullopt
    // when it cannot be told.
    virtual std::optional<std::int64_t> availableSpace(const fs::path& path) const = 0;
    // Removes what a writeAtomic(path, ...) cut short by a crash left beside path (its temporary
    // files). Call before the first write to path; returns how many were removed.
    virtual int removeStaleTemporaries(const fs::path& path) = 0;
    // Renames, replacing any file at the target, and makes the rename durable (the directories
    // are synced). Both paths on the same file system.
    virtual Status move(const fs::path& from, const fs::path& to) = 0;
    // Removes a file or a whole directory tree; ok when nothing is left at the path.
    virtual Status removeAll(const fs::path& path) = 0;
    // Calls visit for every entry below dir, recursively, with its size (nullopt for
    // directories and entries that cannot be measured). False when dir cannot be listed.
    virtual bool walk(const fs::path& dir,
                      const std::function<void(const fs::path&, std::optional<std::int64_t>)>& visit) const = 0;
};

}  // namespace brevalon
