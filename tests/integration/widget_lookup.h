#pragma once

#include <gtk/gtk.h>

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace brevalon::testing {

// Reading and driving a rendered widget tree the way a user would see it: only widgets
// that are on screen (mapped) count.

std::vector<GtkWidget*> descendants(GtkWidget* root);
GtkWidget* findWidget(GtkWidget* root, const std::function<bool(GtkWidget*)>& match);

GtkWidget* findLabel(GtkWidget* root, std::string_view text);
// A preferences row (action, combo, entry row) by its title.
GtkWidget* findRow(GtkWidget* root, std::string_view title);
// A button by its label or tooltip.
GtkWidget* findButton(GtkWidget* root, std::string_view label);
// Activates a row (or any activatable widget) as a tap would; a missing widget fails the test.
void activate(GtkWidget* widget);
// A click, as the button reports it (activating a button clicks only after its animation).
void click(GtkWidget* button);
// Every mapped label's text, in tree order.
std::vector<std::string> labelTexts(GtkWidget* root);

// The open windows other than `except`: sheets and dialogs.
std::vector<GtkWindow*> otherWindows(GtkWindow* except);

// Snapshots a shown widget into a PNG file; returns the pixel variance of its luminance
// (0 for a blank image), or -1 when nothing could be rendered.
double savePng(GtkWidget* widget, const std::filesystem::path& file);

// Plays the window manager's part on the X display, which runs none in the tests: sets the
// window's _NET_WM_STATE full-screen or not, as a window manager does when its own
// full-screen key is pressed (or when it grants the app's request).
void windowManagerSetsFullscreen(GtkWindow* window, bool on);
// The same for the maximized state (as the user unmaximizes by the title bar).
void windowManagerSetsMaximized(GtkWindow* window, bool on);
// A tap in the middle of the window, sent as the X server's own input (XTEST), so that the
// web engine takes it as a user's: it then asks its web process whether it still answers.
void tapMiddleOf(GtkWindow* window);

// The directory screenshots are kept in for people to look at (build/artefacts).
std::filesystem::path artefactDirectory();

}  // namespace brevalon::testing
