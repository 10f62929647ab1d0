/*
 * Keeps one picture of the board on disk beside a small JSON record of the conditions it was taken
 * under, and offers it again only while they hold. On the way in, changed() waits for quiet,
 * takeNow() asks the view for a picture and keep() writes both files. On the way out, shownFor()
 * reads the record and compares it with the present. The picture counts only through its record,
 * so a missing or unreadable record means no picture. Failures to keep one are logged and go no
 * further.
 */
#include "board/board_snapshot.h"

#include <cstdio>

#include "build_info.h"

#include "platform/files.h"
#include "platform/main_queue.h"
#include "platform/web_view.h"

namespace brevalon {

namespace {

// No screen is wider; a width beyond it is a damaged record.
constexpr std::int64_t widestView = 16384;
// A record is a few short texts; anything far larger is not one of ours.
constexpr std::int64_t largestRecord = 64 * 1024;

void logFailure(const Status& status, const char* what) {
    if (!status) std::fprintf(stderr, "brevalon: %s: %s\n", what, status.error().message.c_str());
}

}  // namespace

Result<SnapshotRecord> SnapshotRecord::decode(const Json& j) {
    if (!j.is_object()) return Error::format("snapshot record is not an object");
    auto day = requiredString(j, "day");
    if (!day) return day.error();
    auto width = requiredInt64(j, "width");
    if (!width) return width.error();
    // Checked as 64 bits, before the cast to int: 4294967297 is rejected here, where a 32-bit int
    // could have turned it into 1.
    if (width.value() <= 0 || width.value() > widestView) return Error::format("snapshot width out of range");
    auto theme = requiredString(j, "theme");
    if (!theme) return theme.error();
    auto release = requiredString(j, "release");
    if (!release) return release.error();
    return SnapshotRecord{day.value(), static_cast<int>(width.value()), theme.value(), release.value()};
}

Json SnapshotRecord::encode() const {
    return Json{{"day", day}, {"width", width}, {"theme", theme}, {"release", release}};
}

BoardSnapshot::BoardSnapshot(Dependencies dependencies) : m_deps(std::move(dependencies)) {}

std::optional<SnapshotRecord> BoardSnapshot::stored() const {
    auto size = m_deps.files.size(recordFile());
    // The size is asked first so that an oversized file is never read into memory: 65536 bytes
    // still pass, 65537 do not.
    if (!size || *size > largestRecord) return std::nullopt;
    auto text = m_deps.files.read(recordFile());
    if (!text) return std::nullopt;
    auto json = parseJson(*text);
    if (!json) return std::nullopt;
    auto record = SnapshotRecord::decode(json.value());
    if (!record) return std::nullopt;
    return record.value();
}

std::optional<BoardSnapshot::Shown> BoardSnapshot::shownFor(const std::string& release) const {
    auto now = m_deps.now ? m_deps.now() : std::nullopt;
    auto record = stored();
    if (!now || !record) return std::nullopt;
    // The release compared is the caller's, for the page about to load, while keep() notes the one
    // from now(). A picture can match only if that one has the form releaseOf() gives.
    if (record->day != now->day || record->theme != now->theme || record->release != release) return std::nullopt;
    if (!m_deps.files.exists(pictureFile())) return std::nullopt;
    return Shown{pictureFile(), record->width};
}

std::string BoardSnapshot::releaseOf(const std::filesystem::path& pageFile) {
    return pageFile.string() + " " + build::version;
}

Status BoardSnapshot::keep(std::string_view png, int width) {
    auto now = m_deps.now ? m_deps.now() : std::nullopt;
    if (!now) return Error::unavailable("no day or theme to note with the snapshot");
    if (width <= 0 || width > widestView) return Error::format("snapshot width out of range");
    if (auto made = m_deps.files.createDirectories(m_deps.directory); !made) return made;
    // If this fails, the old picture and its record are both still in place and still match.
    if (auto gone = m_deps.files.removeAll(recordFile()); !gone) return gone;
    if (auto written = m_deps.files.writeAtomic(pictureFile(), png); !written) return written;
    SnapshotRecord record{now->day, width, now->theme, now->release};
    return m_deps.files.writeAtomic(recordFile(), compactJson(record.encode()));
}

Status BoardSnapshot::remove() {
    // Record first here too: should the picture then resist deletion, shownFor() no longer offers
    // it.
    if (auto gone = m_deps.files.removeAll(recordFile()); !gone) return gone;
    return m_deps.files.removeAll(pictureFile());
}

// The view is held weakly, so the wait does not keep a closed one alive.
void BoardSnapshot::changed(std::weak_ptr<WebView> view) {
    // A later change restarts the wait: the handle it replaces cancels the earlier one.
    m_settle = m_deps.queue.postAfter(settleDelay, [this, view] { takeNow(view); });
}

void BoardSnapshot::takeNow(std::weak_ptr<WebView> view, std::function<void()> done) {
    auto shown = view.lock();
    if (!shown) {
        if (done) done();
        return;
    }
    // The answer may come after this object is gone: the watch then skips keep(), but done still
    // runs. An empty picture leaves the earlier one untouched.
    shown->takePicture([this, watch = m_lifetime.watch(), done](std::optional<WebView::Picture> picture) {
        if (watch.alive() && picture && !picture->png.empty())
            logFailure(keep(picture->png, picture->width), "keeping the board's snapshot");
        if (done) done();
    });
}

}  // namespace brevalon
