/*
 * Carries out file operations with POSIX calls and std::filesystem. A whole-file replacement is
 * written to a temporary file beside its target, synced and renamed over it, so a reader finds
 * either the old content or the new. Longer writes go through a part file: it is created here,
 * filled by append(), synced and closed by finish(), and deleted by its destructor unless
 * release() has handed its path over.
 */
#include "posix/posix_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <utility>

namespace brevalon {

namespace {

// writeAtomic's temporary for a target is "." + name + "." + six characters chosen by mkstemp,
// in the target's directory, so a crash can only ever leave these names behind.
std::string temporaryPrefix(const fs::path& target) {
    // For /a/defaults.json this gives ".defaults.json.", and a temporary may be called
    // ".defaults.json.aB3xY9".
    return "." + target.filename().string() + ".";
}
constexpr std::size_t temporarySuffixLength = 6;

bool isTemporaryOf(const std::string& name, const std::string& prefix) {
    // The exact length keeps other targets' files out: for target "a" the prefix is ".a.", and
    // ".a.b.Xy12Zq" starts with it but has 11 characters instead of 9, being a temporary of "a.b".
    if (name.size() != prefix.size() + temporarySuffixLength || name.compare(0, prefix.size(), prefix) != 0)
        return false;
    for (std::size_t i = prefix.size(); i < name.size(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(name[i]))) return false;
    return true;
}

// A rename is sure to survive a power cut only once the directory holding the name has been synced
// too.
bool fsyncDirectory(const fs::path& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// Writes all of bytes to fd, again after an interrupted or partial write; false on an error
// (errno says which).
bool writeAll(int fd, std::string_view bytes) {
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

// Owns an open descriptor and the path behind it. m_fd is -1 after finish() and m_path is empty
// after release(); the destructor closes and unlinks only what is still held, so a finished file
// that was not released is deleted as well.
class PosixPartFile : public PartFile {
public:
    PosixPartFile(int fd, fs::path path) : m_fd(fd), m_path(std::move(path)) {}
    ~PosixPartFile() override {
        if (m_fd >= 0) ::close(m_fd);
        if (!m_path.empty()) ::unlink(m_path.c_str());
    }
    PosixPartFile(const PosixPartFile&) = delete;
    PosixPartFile& operator=(const PosixPartFile&) = delete;

    const fs::path& path() const override { return m_path; }

    Status append(std::string_view bytes) override {
        if (m_fd >= 0 && writeAll(m_fd, bytes)) return Ok{};
        return Error::io("cannot write " + m_path.string(), m_fd >= 0 ? errno : EBADF);
    }

    Status finish() override {
        if (m_fd < 0) return Error::io("cannot finish " + m_path.string(), EBADF);
        int error = ::fsync(m_fd) == 0 ? 0 : errno;
        // m_fd is cleared whatever close() returns, since a descriptor must not be closed twice.
        // An earlier fsync error is the one reported.
        if (::close(std::exchange(m_fd, -1)) != 0 && error == 0) error = errno;
        if (error != 0) return Error::io("cannot write " + m_path.string(), error);
        return Ok{};
    }

    fs::path release() override { return std::exchange(m_path, {}); }

private:
    int m_fd;
    fs::path m_path;
};

}  // namespace

bool PosixFiles::exists(const fs::path& path) const {
    std::error_code ec;
    return fs::exists(path, ec);
}

std::optional<std::int64_t> PosixFiles::size(const fs::path& path) const {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return std::nullopt;
    auto n = fs::file_size(path, ec);
    if (ec) return std::nullopt;
    return static_cast<std::int64_t>(n);
}

std::optional<std::string> PosixFiles::read(const fs::path& path) const {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream buffer;
    // An empty file sets the fail state of buffer, not of in, so it reads as an empty string
    // rather than as nothing.
    buffer << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return std::move(buffer).str();
}

std::optional<Digest256> PosixFiles::sha256(const fs::path& path) const {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    Sha256Stream digest;
    std::unique_ptr<char[]> buffer(new char[1 << 16]);
    while (in) {
        in.read(buffer.get(), 1 << 16);
        // The last read falls short and ends the loop, but its bytes still count: a file of 70000
        // bytes is hashed as 65536 and then 4464.
        if (in.gcount() > 0) digest.update({buffer.get(), static_cast<std::size_t>(in.gcount())});
    }
    if (in.bad()) return std::nullopt;
    return digest.finish();
}

Status PosixFiles::createDirectories(const fs::path& path) {
    std::error_code ec;
    fs::create_directories(path, ec);
    // The directory being there decides, not ec. ENOTDIR stands in when no error code was set.
    if (fs::is_directory(path)) return Ok{};
    return Error::io("cannot create the directory " + path.string(), ec ? ec.value() : ENOTDIR);
}

Status PosixFiles::writeAtomic(const fs::path& path, std::string_view bytes) {
    fs::path dir = path.parent_path();
    if (dir.empty()) dir = ".";
    // The temporary shares the target's directory because rename() cannot cross file systems.
    std::string pattern = (dir / (temporaryPrefix(path) + std::string(temporarySuffixLength, 'X'))).string();
    int fd = ::mkstemp(pattern.data());
    if (fd < 0) return Error::io("cannot write " + path.string(), errno);
    fs::path temp = pattern;
    int error = 0;
    // Synced before the rename, so that the target's name does not come to point at content the
    // disk lacks.
    if (!writeAll(fd, bytes) || ::fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && ::rename(temp.c_str(), path.c_str()) != 0) error = errno;
    if (error != 0) {
        ::unlink(temp.c_str());
        return Error::io("cannot write " + path.string(), error);
    }
    // The new content is already in place here, so a failed directory sync is not reported as a
    // failed write.
    fsyncDirectory(dir);
    return Ok{};
}

Result<std::unique_ptr<PartFile>> PosixFiles::createPartFile(const fs::path& dir, std::string_view prefix) {
    std::string pattern = (dir / (std::string(prefix) + std::string(temporarySuffixLength, 'X'))).string();
    int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) return Error::io("cannot create a file in " + dir.string(), errno);
    // mkostemp has put the chosen name into pattern, so the path is built only now.
    return std::unique_ptr<PartFile>(std::make_unique<PosixPartFile>(fd, fs::path(pattern)));
}

std::optional<std::int64_t> PosixFiles::availableSpace(const fs::path& path) const {
    struct statvfs stats {};
    if (::statvfs(path.c_str(), &stats) != 0) return std::nullopt;
    // f_bavail counts the blocks open to unprivileged users, in units of f_frsize: 1000 blocks of
    // 4096 bytes give 4096000.
    return static_cast<std::int64_t>(stats.f_bavail) * static_cast<std::int64_t>(stats.f_frsize);
}

int PosixFiles::removeStaleTemporaries(const fs::path& path) {
    fs::path dir = path.parent_path();
    if (dir.empty()) dir = ".";
    const std::string prefix = temporaryPrefix(path);
    int removed = 0;
    std::error_code ec;
    // A directory that cannot be opened sets ec, which skips the loop and gives 0.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        if (!it->is_regular_file(typeError) || !isTemporaryOf(it->path().filename().string(), prefix)) continue;
        if (::unlink(it->path().c_str()) == 0) ++removed;
    }
    return removed;
}

Status PosixFiles::move(const fs::path& from, const fs::path& to) {
    // An existing file at the destination is replaced; a destination on another file system fails
    // with EXDEV.
    if (::rename(from.c_str(), to.c_str()) != 0)
        return Error::io("cannot move " + from.string() + " to " + to.string(), errno);
    fs::path toDir = to.parent_path().empty() ? fs::path(".") : to.parent_path();
    fs::path fromDir = from.parent_path().empty() ? fs::path(".") : from.parent_path();
    fsyncDirectory(toDir);
    // The old name vanished from the source directory, so that one needs its own sync unless it is
    // the same.
    if (fromDir != toDir) fsyncDirectory(fromDir);
    return Ok{};
}

Status PosixFiles::removeAll(const fs::path& path) {
    std::error_code ec;
    fs::remove_all(path, ec);
    std::error_code statusError;
    // symlink_status does not follow links, so a dangling link left behind counts as not removed.
    // A path that never existed is a success.
    if (!fs::exists(fs::symlink_status(path, statusError))) return Ok{};
    return Error::io("cannot remove " + path.string(), ec ? ec.value() : EACCES);
}

bool PosixFiles::walk(const fs::path& dir,
                      const std::function<void(const fs::path&, std::optional<std::int64_t>)>& visit) const {
    std::error_code ec;
    // Links to directories are visited but not entered, so a link cycle cannot trap the walk.
    fs::recursive_directory_iterator it(dir, fs::directory_options::skip_permission_denied, ec);
    if (ec) return false;
    for (fs::recursive_directory_iterator end; it != end; it.increment(ec)) {
        if (ec) break;
        std::error_code sizeError;
        // Stays empty for directories, other special entries and files whose size cannot be read;
        // they are still visited.
        std::optional<std::int64_t> entrySize;
        if (it->is_regular_file(sizeError)) {
            auto n = it->file_size(sizeError);
            if (!sizeError) entrySize = static_cast<std::int64_t>(n);
        }
        visit(it->path(), entrySize);
    }
    return true;
}

}  // namespace brevalon
