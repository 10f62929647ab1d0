#include <gtest/gtest.h>

#include <gtk/gtk.h>

#include <filesystem>
#include <fstream>

#include "app/window_state.h"
#include "app_test.h"
#include "base/json.h"
#include "web_harness.h"
#include "widget_lookup.h"

using brevalon::testing::AppTest;
using brevalon::testing::WebHarness;
using brevalon::testing::windowManagerSetsMaximized;
using namespace brevalon;
using namespace std::chrono_literals;

namespace {

std::filesystem::path settingsFile(const std::filesystem::path& profile) {
    return profile / "config" / "brevalon" / "defaults.json";
}

}  // namespace

// What the last run kept, the next one opens with; what the user left it at, the app keeps.
TEST_F(AppTest, WindowSizeAndMaximizedStateSurviveARestart) {
    std::filesystem::create_directories(settingsFile(profile).parent_path());
    std::ofstream(settingsFile(profile)) << compactJson(
        Json{{WindowState::sizeKey, "900x650"}, {WindowState::maximizedKey, true}});
    start();
    GtkWindow* top = window().window();
    int width = 0, height = 0;
    gtk_window_get_default_size(top, &width, &height);
    EXPECT_EQ(width, 900);
    EXPECT_EQ(height, 650);
    ASSERT_TRUE(WebHarness::spinUntil([&] { return gtk_widget_get_mapped(GTK_WIDGET(top)); }, 10s));
    EXPECT_TRUE(gtk_window_is_maximized(top));

    // The user unmaximizes and makes it smaller; then the app ends.
    windowManagerSetsMaximized(top, false);
    ASSERT_TRUE(WebHarness::spinUntil([&] { return !gtk_window_is_maximized(top); }, 10s));
    gtk_window_set_default_size(top, 700, 600);
    app.reset();

    std::ifstream in(settingsFile(profile));
    auto kept = parseJson(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    ASSERT_TRUE(kept) << "no settings file";
    EXPECT_EQ(kept.value()[WindowState::sizeKey], "700x600");
    EXPECT_EQ(kept.value()[WindowState::maximizedKey], false);
}

// Without a size kept, a desktop's screen (the test display is 1280×1024) gets no phone window.
TEST_F(AppTest, FirstStartOnADesktopScreenIsNotPhoneSized) {
    start();
    int width = 0, height = 0;
    gtk_window_get_default_size(window().window(), &width, &height);
    EXPECT_EQ(width, WindowState::desktop.width);
    EXPECT_EQ(height, WindowState::desktop.height);
}
