#pragma once

#include <filesystem>
#include <functional>

#include "build_info.h"
#include "posix/posix_files.h"

namespace brevalon::fakes {

// Real files below a fresh temporary directory, removed when the fixture ends.
// root()/data is the app-support root, root()/cache the caches directory.
class TempFiles : public PosixFiles {
public:
    TempFiles();
    ~TempFiles() override;
    TempFiles(const TempFiles&) = delete;
    TempFiles& operator=(const TempFiles&) = delete;

    const std::filesystem::path& root() const { return m_root; }
    // Where the app's own folder (build::dataFolderName) sits.
    std::filesystem::path appDirectory() const { return appSupportDirectory() / build::dataFolderName; }

    // Test writes go straight to disk, bypassing the atomic writer.
    void put(const std::filesystem::path& path, std::string_view bytes) const;

    // Makes writeAtomic fail while set, as a full disk would.
    bool failWrites = false;
    int atomicWrites = 0;
    // Runs in each writeAtomic, on the writing thread, after atomicWrites counts it: a test can
    // hold a write there.
    std::function<void()> beforeWrite;
    Status writeAtomic(const fs::path& path, std::string_view bytes) override;
    // Makes move fail while set, as a read-only directory would.
    bool failMoves = false;
    Status move(const fs::path& from, const fs::path& to) override;

private:
    TempFiles(std::filesystem::path root);
    std::filesystem::path m_root;
};

}  // namespace brevalon::fakes
