/*
 * Runs the app as a child process in screenshot mode on a throwaway profile, then decodes the PNG
 * it wrote. Exit status, files on disk and pixels are the evidence, so the app has to end before
 * the checks begin.
 */
#include <gtest/gtest.h>

#include <gtk/gtk.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <vector>

#include "app_runner.h"
#include "web_harness.h"

using brevalon::testing::AppRun;
using brevalon::testing::runApp;
using brevalon::testing::WebHarness;
using namespace std::chrono_literals;

TEST(AppScreenshot, SavesTheWindowWithTheBoardPageOnceReady) {
    std::string base = (std::filesystem::temp_directory_path() / "brevalon-shot-XXXXXX").string();
    // mkdtemp overwrites the X's in place, so base holds the real directory name from here on.
    ASSERT_TRUE(mkdtemp(base.data()));
    auto profile = std::filesystem::path(base) / "profile";
    auto shot = std::filesystem::path(base) / "out.png";

    AppRun run = runApp({"--profile", profile.string(), "--screenshot", shot.string()});
    ASSERT_TRUE(run.done) << "the app did not exit";
    EXPECT_EQ(run.status, 0);
    ASSERT_TRUE(std::filesystem::exists(shot));
    EXPECT_TRUE(std::filesystem::exists(profile / "data" / "Brevalon")) << "the profile was not used";

    GError* error = nullptr;
    GdkTexture* texture = gdk_texture_new_from_filename(shot.c_str(), &error);
    ASSERT_TRUE(texture) << (error ? error->message : "");
    int width = gdk_texture_get_width(texture), height = gdk_texture_get_height(texture);
    EXPECT_GE(width, 360);
    EXPECT_GE(height, 600);
    std::vector<guint32> pixels(static_cast<std::size_t>(width) * height);
    // The stride is in bytes: four per pixel, so a 360-pixel row takes 1440 and the rows fill the
    // vector without gaps.
    gdk_texture_download(texture, reinterpret_cast<guchar*>(pixels.data()), width * 4);
    g_object_unref(texture);

    // The page area (below the header bar) holds drawn text, not one flat colour.
    std::set<guint32> pageColours;
    // An image of 100 rows or fewer would leave the set empty and fail the count below.
    for (int y = 100; y < height; ++y)
        for (int x = 0; x < width; ++x) pageColours.insert(pixels[static_cast<std::size_t>(y) * width + x]);
    EXPECT_GT(pageColours.size(), 20u);
    std::filesystem::remove_all(base);
}
