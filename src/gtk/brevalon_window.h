#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <adwaita.h>

namespace brevalon::gtk {

class WebKitBoardView;

// The app's window: a header bar over the board's web view, phone-sized by default and
// usable down to 360 pixels wide.
class BrevalonWindow {
public:
    BrevalonWindow(AdwApplication* app, std::shared_ptr<WebKitBoardView> board);
    ~BrevalonWindow();
    BrevalonWindow(const BrevalonWindow&) = delete;
    BrevalonWindow& operator=(const BrevalonWindow&) = delete;

    GtkWindow* window() const { return m_window; }
    void present() { gtk_window_present(m_window); }

    // Renders the window, with the page as the engine paints it now, to a PNG file.
    // done gets an empty text on success, else what went wrong.
    void saveScreenshot(const std::filesystem::path& file, std::function<void(std::string error)> done);

private:
    GtkWindow* m_window;
    std::shared_ptr<WebKitBoardView> m_board;
};

}  // namespace brevalon::gtk
