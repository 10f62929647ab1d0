/*
 * Checks that an accent set through the sink reaches real GTK widgets, by reading their computed
 * style colours back. One accent is set before the window exists and another while it is showing.
 */
#include <gtest/gtest.h>

#include <adwaita.h>

#include <cmath>

#include "gtk/backends/gtk_accent_sink.h"

using namespace brevalon;

namespace {
bool sameColor(const GdkRGBA& c, int r, int g, int b) {
    // GdkRGBA channels are floats, so an exact compare with n / 255.0 could fail; rounding brings
    // 0x1e / 255.0 back to 30. Alpha is ignored.
    return std::lround(c.red * 255) == r && std::lround(c.green * 255) == g && std::lround(c.blue * 255) == b;
}
}  // namespace

TEST(GtkAccentSink, TintsTheAccentAndHeaderBarButtonsOfEveryWindow) {
    gtk::GtkAccentSink sink;
    sink.setAccent(Color{0x1e / 255.0, 0x5c / 255.0, 0xc4 / 255.0});

    GtkWidget* window = gtk_window_new();
    GtkWidget* header = adw_header_bar_new();
    GtkWidget* button = gtk_button_new_with_label("返回");
    adw_header_bar_pack_start(ADW_HEADER_BAR(header), button);
    gtk_window_set_titlebar(GTK_WINDOW(window), header);
    GtkWidget* plain = gtk_label_new("正文");
    gtk_window_set_child(GTK_WINDOW(window), plain);
    gtk_window_present(GTK_WINDOW(window));

    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    GdkRGBA accent{}, buttonColor{}, textColor{};
    // The lookup is false when no style defines the name, which stops the test before it compares
    // a zeroed colour.
    ASSERT_TRUE(gtk_style_context_lookup_color(gtk_widget_get_style_context(plain), "accent_bg_color", &accent));
    gtk_style_context_get_color(gtk_widget_get_style_context(button), &buttonColor);
    gtk_style_context_get_color(gtk_widget_get_style_context(plain), &textColor);
    G_GNUC_END_IGNORE_DEPRECATIONS
    EXPECT_TRUE(sameColor(accent, 0x1e, 0x5c, 0xc4));
    EXPECT_TRUE(sameColor(buttonColor, 0x1e, 0x5c, 0xc4));
    EXPECT_FALSE(sameColor(textColor, 0x1e, 0x5c, 0xc4));  // body text keeps its colour

    // A later accent replaces the earlier one; it is one provider, not a growing pile.
    sink.setAccent(Color{1, 0, 0});
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    gtk_style_context_get_color(gtk_widget_get_style_context(button), &buttonColor);
    G_GNUC_END_IGNORE_DEPRECATIONS
    EXPECT_TRUE(sameColor(buttonColor, 255, 0, 0));
    // GTK holds its own reference to a toplevel, so the window must be destroyed explicitly; its
    // children go with it.
    gtk_window_destroy(GTK_WINDOW(window));
}
