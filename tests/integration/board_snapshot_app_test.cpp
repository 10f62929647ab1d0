#include <gtest/gtest.h>

#include <gtk/gtk.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "app_runner.h"
#include "app_test.h"
#include "base/json.h"
#include "board/board_snapshot.h"
#include "stores/native_store.h"
#include "themes/colour/app_theme.h"
#include "web_harness.h"

using brevalon::testing::AppRun;
using brevalon::testing::AppTest;
using brevalon::testing::runApp;
using brevalon::testing::WebHarness;
using namespace brevalon;
using namespace std::chrono_literals;

namespace {

struct Frame {
    int width = 0, height = 0;
    std::vector<guint32> pixels;  // 0xAARRGGBB
    guint32 at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

std::optional<Frame> readFrame(const std::filesystem::path& file) {
    GdkTexture* texture = gdk_texture_new_from_filename(file.c_str(), nullptr);
    if (!texture) return std::nullopt;
    Frame frame{gdk_texture_get_width(texture), gdk_texture_get_height(texture), {}};
    frame.pixels.resize(static_cast<std::size_t>(frame.width) * frame.height);
    gdk_texture_download(texture, reinterpret_cast<guchar*>(frame.pixels.data()), frame.width * 4);
    g_object_unref(texture);
    return frame;
}

// The board's area of a frame: inside the window's frame, below the header bar, above the
// loading cue.
std::set<guint32> boardColours(const Frame& frame) {
    std::set<guint32> colours;
    for (int y = 100; y < frame.height - 100; ++y)
        for (int x = 20; x < frame.width - 20; ++x) colours.insert(frame.at(x, y) & 0xffffff);
    return colours;
}

guint32 rgb(const Color& c) {
    auto byte = [](double v) { return static_cast<guint32>(std::lround(v * 255)); };
    return byte(c.red) << 16 | byte(c.green) << 8 | byte(c.blue);
}

}  // namespace

class BoardSnapshotApp : public AppTest {
protected:
    std::filesystem::path dataFolder() const { return profile / "data" / "Brevalon"; }
    std::filesystem::path picture() const { return dataFolder() / BoardSnapshot::pictureName; }
    std::filesystem::path settingsFile() const { return profile / "config" / "brevalon" / "defaults.json"; }

    // A run that saves its first frame and ends.
    std::optional<Frame> firstFrame(std::vector<std::string> extra = {}) {
        auto shot = base / ("first-" + std::to_string(++m_runs) + ".png");
        std::vector<std::string> args{"--profile", profile.string(), "--first-frame-screenshot", shot.string()};
        args.insert(args.end(), extra.begin(), extra.end());
        AppRun run = runApp(args);
        EXPECT_TRUE(run.done && run.status == 0) << run.out;
        return readFrame(shot);
    }

    void setSetting(const std::string& key, Json value) {
        std::ifstream in(settingsFile());
        auto json = parseJson(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
        ASSERT_TRUE(json && json.value().is_object());
        Json settings = json.value();
        settings[key] = std::move(value);
        std::ofstream(settingsFile()) << compactJson(settings);
    }

    // The board's homework as the user left it, kept by a run of the real app and page.
    void keepABoard() {
        start();
        ASSERT_TRUE(app->composition());
        GtkWidget* page = window().host().board()->widget();
        EXPECT_TRUE(window().host().coverShown());
        EXPECT_FALSE(window().host().coverShowsPicture()) << "nothing kept yet: the empty board";
        EXPECT_FALSE(gtk_widget_get_can_focus(page)) << "keys go nowhere while the cover shows";
        ASSERT_TRUE(waitFor("ready", 1));
        EXPECT_FALSE(window().host().coverShown()) << "the live page takes the cover's place at ready";
        EXPECT_TRUE(gtk_widget_get_can_focus(page));
        ASSERT_TRUE(WebHarness::spinUntil([&] { return std::filesystem::exists(picture()); }, 20s));
    }

    int m_runs = 0;
};

TEST_F(BoardSnapshotApp, TheNextFirstFrameShowsTheKeptBoardOnlyWhileItFits) {
    keepABoard();
    app.reset();  // the runs below are the next starts
    auto mode = std::filesystem::status(picture()).permissions();
    EXPECT_EQ(mode & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

    // As it was: the board's items are there before the page is.
    auto kept = firstFrame();
    ASSERT_TRUE(kept);
    EXPECT_GT(boardColours(*kept).size(), 20u) << "the kept board's text and cards";

    const guint32 empty = rgb(BoardSnapshot::emptyLight);
    auto expectEmptyBoard = [&](const std::optional<Frame>& frame, const char* why) {
        ASSERT_TRUE(frame) << why;
        auto colours = boardColours(*frame);
        EXPECT_EQ(colours, std::set<guint32>{empty}) << why << ": an empty board in the page's colours";
    };
    expectEmptyBoard(firstFrame({"--today", "2000-01-01"}), "another day");

    setSetting(AppTheme::kName, "青瓷");
    expectEmptyBoard(firstFrame(), "another theme");
    setSetting(AppTheme::kName, AppTheme::initialThemeName);
    ASSERT_TRUE(firstFrame().has_value());

    setSetting("windowSize", "720x760");
    expectEmptyBoard(firstFrame(), "another width");
}

// At "ready" the cover fades out over the live page with the kept board still on it (dropping
// the picture first would flash the empty board), and lets the picture go once it is gone.
TEST_F(BoardSnapshotApp, TheKeptBoardFadesIntoTheLivePageAndIsThenLetGo) {
    keepABoard();
    app.reset();
    // The next start, in this process: a copy of the profile is a profile of its own on the bus.
    auto next = base / "next-start";
    std::filesystem::copy(profile, next, std::filesystem::copy_options::recursive);
    profile = next;
    messages.clear();
    start();
    ASSERT_TRUE(app->composition());
    gtk_window_present(window().window());
    ASSERT_TRUE(WebHarness::spinUntil([&] { return gtk_widget_get_width(window().host().widget()) > 0; }, 10s));
    EXPECT_TRUE(window().host().coverShowsPicture()) << gtk_widget_get_width(window().host().widget());
    ASSERT_TRUE(waitFor("ready", 1));
    EXPECT_FALSE(window().host().coverShown());
    bool flashed = false;
    ASSERT_TRUE(WebHarness::spinUntil(
        [&] {
            bool onScreen = window().host().coverOnScreen();
            if (onScreen && !window().host().coverShowsPicture()) flashed = true;
            return !onScreen;
        },
        10s));
    EXPECT_FALSE(flashed) << "the empty board showed while the cover faded";
    EXPECT_FALSE(window().host().coverShowsPicture());
    EXPECT_FALSE(window().host().coverHoldsPicture()) << "let go once the live page has replaced it";
}

TEST_F(BoardSnapshotApp, ClearingTheStoreRemovesTheKeptBoard) {
    keepABoard();
    composed().store()->clearStore();
    EXPECT_FALSE(std::filesystem::exists(picture()));
    EXPECT_FALSE(std::filesystem::exists(dataFolder() / BoardSnapshot::recordName));
}

// Leaving by the window's close button pictures the board before the window goes, without
// waiting for the board to settle first.
TEST_F(BoardSnapshotApp, ClosingTheWindowKeepsTheBoardAtOnce) {
    start();
    ASSERT_TRUE(app->composition());
    ASSERT_TRUE(waitFor("ready", 1));
    ASSERT_FALSE(std::filesystem::exists(picture())) << "the board has not settled yet";
    // Reminders in the background keep the app running, so the closed window is only hidden.
    app->reminders()->setEnabled(true);
    app->reminders()->setBackground(true);
    gtk_window_close(window().window());
    EXPECT_TRUE(std::filesystem::exists(picture()));
    EXPECT_FALSE(gtk_widget_get_visible(GTK_WIDGET(window().window())));
    app->reminders()->setBackground(false);
}
