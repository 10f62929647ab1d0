#pragma once

#include <filesystem>
#include <memory>
#include <optional>

#include <adwaita.h>

namespace brevalon {
class NativeStore;
class Settings;
class WebViewCoordinator;
}  // namespace brevalon

namespace brevalon::gtk {

class BoardEngine;
class BrevalonWindow;
class FeedbackHaptics;
class GdkPasteboard;
class GioUrlOpener;
class GlibMainQueue;
class SystemClock;
class WebKitBoardView;
class WebKitWebsiteData;

// The composition root on Linux: parses the command line, installs the platform, makes
// the shared stores and the board's web view, and shows the window.
//   --profile DIR      keep every file of the app below DIR
//   --screenshot FILE  once the page is ready, save the window as a PNG and exit
class BrevalonApplication {
public:
    BrevalonApplication();
    ~BrevalonApplication();
    BrevalonApplication(const BrevalonApplication&) = delete;
    BrevalonApplication& operator=(const BrevalonApplication&) = delete;

    int run(int argc, char** argv);

    // The built-in board page: the source tree's when running from the build tree, else the
    // installed copy.
    static std::filesystem::path builtInBoardPage();

private:
    static gint onLocalOptions(GApplication* app, GVariantDict* options, gpointer self);
    static void onActivate(GApplication* app, gpointer self);
    static void onShutdown(GApplication* app, gpointer self);
    void compose();
    void watchForScreenshot();
    void finish(int status);

    AdwApplication* m_app;
    std::optional<std::filesystem::path> m_profile;
    std::optional<std::filesystem::path> m_screenshot;
    int m_status = 0;
    guint m_screenshotDeadline = 0;

    struct Parts;
    std::unique_ptr<Parts> m_parts;
};

}  // namespace brevalon::gtk
