/*
 * Holds two directory paths fixed at construction and declares the file operations that the Files
 * interface asks for. The queries are const and report a missing answer as an empty optional or
 * false, while most of the changing operations return a Status or Result that the caller has to
 * look at.
 */
#pragma once

#include "platform/files.h"

namespace brevalon {

// Files over POSIX and std::filesystem.
class PosixFiles : public Files {
public:
    // Takes both paths by value and moves them into the members, so temporaries are not copied.
    // Neither directory is checked or created here.
    PosixFiles(fs::path appSupport, fs::path caches)
        : m_appSupport(std::move(appSupport)), m_caches(std::move(caches)) {}

    fs::path appSupportDirectory() const override { return m_appSupport; }
    fs::path cachesDirectory() const override { return m_caches; }

    bool exists(const fs::path& path) const override;
    std::optional<std::int64_t> size(const fs::path& path) const override;
    std::optional<std::string> read(const fs::path& path) const override;
    std::optional<Digest256> sha256(const fs::path& path) const override;
    Status createDirectories(const fs::path& path) override;
    Status writeAtomic(const fs::path& path, std::string_view bytes) override;
    Result<std::unique_ptr<PartFile>> createPartFile(const fs::path& dir, std::string_view prefix) override;
    std::optional<std::int64_t> availableSpace(const fs::path& path) const override;
    int removeStaleTemporaries(const fs::path& path) override;
    Status move(const fs::path& from, const fs::path& to) override;
    Status removeAll(const fs::path& path) override;
    bool walk(const fs::path& dir,
              const std::function<void(const fs::path&, std::optional<std::int64_t>)>& visit) const override;

private:
    fs::path m_appSupport;
    fs::path m_caches;
};

}  // namespace brevalon
