#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/color.h"
#include "base/json.h"
#include "base/lifetime.h"
#include "base/result.h"
#include "platform/main_queue.h"

namespace brevalon {

class Files;
class WebView;

// What a snapshot of the board was taken with, kept beside its picture. A picture is shown at
// the next start only while all of it holds: homework for another day, a page laid out for
// another width or painted in another theme, or another page than the one about to load,
// would show the user something the board then takes back.
struct SnapshotRecord {
    std::string day;      // the local date, "YYYY-MM-DD"
    int width = 0;        // of the board's view, in logical pixels
    std::string theme;    // the chrome theme's name and the light or dark appearance
    std::string release;  // the page it shows: its file and the app's version

    bool operator==(const SnapshotRecord&) const = default;
    // Required members of the right type, a width within a screen's; anything else rejects it.
    static Result<SnapshotRecord> decode(const Json& j);
    Json encode() const;
};

// The last look of the board, kept in the data folder as a PNG (owner-only, as every file the
// app writes) with its record, so the window's first frame can show the user's homework before
// the web engine is up. Main thread only.
class BoardSnapshot {
public:
    static constexpr const char* pictureName = "board-snapshot.png";
    static constexpr const char* recordName = "board-snapshot.json";
    // After the last change, the board is taken as settled once this long has passed quietly.
    static constexpr std::chrono::milliseconds settleDelay{1500};
    // The first frame's board when no picture fits: the page's own background, never the
    // black or white of a window without content.
    static constexpr Color emptyLight{0xF2 / 255.0, 0xF3 / 255.0, 0xF5 / 255.0};
    static constexpr Color emptyDark{0x1C / 255.0, 0x1D / 255.0, 0x21 / 255.0};

    // The conditions of now, but for the width (only the view knows its own).
    struct Conditions {
        std::string day;
        std::string theme;
        std::string release;
    };

    struct Dependencies {
        Files& files;
        MainQueue& queue;
        std::filesystem::path directory;
        std::function<std::optional<Conditions>()> now;  // none: nothing is kept or shown
    };

    explicit BoardSnapshot(Dependencies dependencies);

    std::filesystem::path pictureFile() const { return m_deps.directory / pictureName; }
    std::filesystem::path recordFile() const { return m_deps.directory / recordName; }

    // The picture to show first for the page at release, with the width it was taken at (the
    // view shows it only at that width); none when no kept one was taken as things are now.
    struct Shown {
        std::filesystem::path picture;
        int width = 0;
        bool operator==(const Shown&) const = default;
    };
    std::optional<Shown> shownFor(const std::string& release) const;
    // The identity of the page at pageFile: a hot release's page lies in a folder of its own,
    // and the built-in one changes with the app.
    static std::string releaseOf(const std::filesystem::path& pageFile);

    // A new picture of the board at width: the record goes first, then the picture, then the
    // new record, so a write cut short leaves no record that vouches for a picture it does not
    // describe.
    Status keep(std::string_view png, int width);
    // Nothing of it is left on disk.
    Status remove();

    // The board changed: a picture is taken of view once it has been quiet for settleDelay.
    void changed(std::weak_ptr<WebView> view);
    // A picture of view now (the app goes to the background, or ends). done, when given, runs
    // once the picture is kept or there is none to keep.
    void takeNow(std::weak_ptr<WebView> view, std::function<void()> done = {});

private:
    std::optional<SnapshotRecord> stored() const;

    Dependencies m_deps;
    PostedTask m_settle;  // the wait for the board to settle after its last change
    Lifetime m_lifetime;  // for the pictures the view takes after it is gone
};

}  // namespace brevalon
