/*
 * Turns an accent colour into a short stylesheet and loads it into one CSS provider. The
 * constructor attaches the provider, still empty, to the default display; setAccent then only
 * swaps its contents, and the destructor detaches it.
 */
#include "gtk/backends/gtk_accent_sink.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace brevalon::gtk {

namespace {

std::string hexColor(const Color& c) {
    // Clamping keeps each channel to two hex digits, so the text fits its eight bytes with the
    // terminator: 1.2 gives 255 (ff), 0.5 gives 128 (80).
    auto channel = [](double v) { return static_cast<int>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", channel(c.red), channel(c.green), channel(c.blue));
    return text;
}

}  // namespace

GtkAccentSink::GtkAccentSink() : m_provider(gtk_css_provider_new()) {
    if (GdkDisplay* display = gdk_display_get_default())
        gtk_style_context_add_provider_for_display(display, GTK_STYLE_PROVIDER(m_provider),
                                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
}

GtkAccentSink::~GtkAccentSink() {
    // The display holds its own reference to the provider, so dropping ours alone would leave the
    // tint in place.
    if (GdkDisplay* display = gdk_display_get_default())
        gtk_style_context_remove_provider_for_display(display, GTK_STYLE_PROVIDER(m_provider));
    g_object_unref(m_provider);
}

// accent_fg_color is used here but not defined, so it has to come from the theme.
std::string GtkAccentSink::stylesheet(const Color& accent) {
    const std::string hex = hexColor(accent);
    return "@define-color accent_bg_color " + hex +
           ";\n"
           "@define-color accent_color " +
           hex +
           ";\n"
           "headerbar button:not(.suggested-action):not(.destructive-action) { color: @accent_color; }\n"
           "viewswitcher button:checked, viewswitcherbar button:checked { color: @accent_color; }\n"
           ".linked > togglebutton:checked, .linked > button:checked {"
           " background-color: @accent_bg_color; color: @accent_fg_color; }\n";
}

void GtkAccentSink::setAccent(const Color& accent) {
    // Loading replaces the previous sheet entirely; -1 marks the text as null-terminated.
    gtk_css_provider_load_from_data(m_provider, stylesheet(accent).c_str(), -1);
}

}  // namespace brevalon::gtk
