/*
 * Runs the POSIX file layer in a fresh directory per fixture, with switches that make writeAtomic
 * and move return an error before reaching the disk.
 */
#include "fakes/temp_files.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <string>

namespace brevalon::fakes {

namespace {
std::filesystem::path makeTempRoot() {
    std::string pattern = (std::filesystem::temp_directory_path() / "brevalon-test-XXXXXX").string();
    // mkdtemp replaces the X's in place, so it needs a writable string.
    if (!::mkdtemp(pattern.data())) std::abort();
    return pattern;
}
}  // namespace

TempFiles::TempFiles() : TempFiles(makeTempRoot()) {}

// The base is built before the members, so root is still whole when its two paths are made.
TempFiles::TempFiles(std::filesystem::path root) : PosixFiles(root / "data", root / "cache"), m_root(std::move(root)) {
    if (!createDirectories(appSupportDirectory())) std::abort();
}

TempFiles::~TempFiles() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(m_root, ec);
}

void TempFiles::put(const std::filesystem::path& path, std::string_view bytes) const {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

Status TempFiles::writeAtomic(const fs::path& path, std::string_view bytes) {
    // Attempts that failWrites turns down are counted too.
    ++atomicWrites;
    if (beforeWrite) beforeWrite();
    if (failWrites) return Error::io("cannot write " + path.string(), ENOSPC);
    return PosixFiles::writeAtomic(path, bytes);
}

Status TempFiles::move(const fs::path& from, const fs::path& to) {
    if (failMoves) return Error::io("cannot move " + from.string(), EROFS);
    return PosixFiles::move(from, to);
}

}  // namespace brevalon::fakes
