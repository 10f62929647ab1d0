/*
 * Finds widgets by what a user sees, works them, and measures what they draw. The label, row and
 * button lookups each supply a match to one search, which takes the first mapped hit in a flat
 * list of the subtree. The functions at the end go past GTK to the X server, writing window state
 * properties and faking pointer input, so they need a window on the X11 backend.
 */
#include "widget_lookup.h"

#include <gtest/gtest.h>

#include <adwaita.h>

#include <cmath>

#include "test_paths.h"

namespace brevalon::testing {

namespace {

// A parent goes in before its children, so searches over the list meet the outermost match first.
void collect(GtkWidget* widget, std::vector<GtkWidget*>& out) {
    out.push_back(widget);
    for (GtkWidget* child = gtk_widget_get_first_child(widget); child; child = gtk_widget_get_next_sibling(child))
        collect(child, out);
}

}  // namespace

std::vector<GtkWidget*> descendants(GtkWidget* root) {
    std::vector<GtkWidget*> out;
    if (root) collect(root, out);
    return out;
}

GtkWidget* findWidget(GtkWidget* root, const std::function<bool(GtkWidget*)>& match) {
    for (GtkWidget* widget : descendants(root))
        if (gtk_widget_get_mapped(widget) && match(widget)) return widget;
    return nullptr;
}

GtkWidget* findLabel(GtkWidget* root, std::string_view text) {
    return findWidget(root, [&](GtkWidget* w) { return GTK_IS_LABEL(w) && gtk_label_get_text(GTK_LABEL(w)) == text; });
}

// The title is compared as it was set, so markup in it is part of the text to match; findLabel
// compares the text without markup.
GtkWidget* findRow(GtkWidget* root, std::string_view title) {
    return findWidget(root, [&](GtkWidget* w) {
        return ADW_IS_PREFERENCES_ROW(w) && adw_preferences_row_get_title(ADW_PREFERENCES_ROW(w)) == title;
    });
}

GtkWidget* findButton(GtkWidget* root, std::string_view label) {
    return findWidget(root, [&](GtkWidget* w) {
        if (!GTK_IS_BUTTON(w)) return false;
        const char* own = gtk_button_get_label(GTK_BUTTON(w));
        const char* tip = gtk_widget_get_tooltip_text(w);
        // An icon button has no label of its own and is found by its tooltip, one with a custom
        // child by a label inside it. Null has to be ruled out before comparing.
        return (own && own == label) || (tip && tip == label) || findLabel(w, label);
    });
}

void activate(GtkWidget* widget) {
    ASSERT_TRUE(widget);
    if (ADW_IS_ACTION_ROW(widget))
        adw_action_row_activate(ADW_ACTION_ROW(widget));
    else
        gtk_widget_activate(widget);
}

void click(GtkWidget* button) {
    ASSERT_TRUE(button && GTK_IS_BUTTON(button));
    // The handlers run before this returns. Sensitivity is not consulted, so a test that cares has
    // to check it.
    g_signal_emit_by_name(button, "clicked");
}

std::vector<std::string> labelTexts(GtkWidget* root) {
    std::vector<std::string> texts;
    for (GtkWidget* widget : descendants(root))
        if (GTK_IS_LABEL(widget) && gtk_widget_get_mapped(widget))
            texts.emplace_back(gtk_label_get_text(GTK_LABEL(widget)));
    return texts;
}

std::vector<GtkWindow*> otherWindows(GtkWindow* except) {
    std::vector<GtkWindow*> windows;
    GListModel* toplevels = gtk_window_get_toplevels();
    for (guint i = 0; i < g_list_model_get_n_items(toplevels); ++i) {
        auto* window = GTK_WINDOW(g_list_model_get_item(toplevels, i));
        if (window != except && gtk_widget_get_visible(GTK_WIDGET(window))) windows.push_back(window);
        g_object_unref(window);
    }
    return windows;
}

// Returns how much the picture's brightness varies, or -1 when there is nothing to render. One
// flat colour gives about 0; half black and half white gives a mean of 127.5 and a mean square of
// 32512.5, so 32512.5 - 16256.25 = 16256.25.
double savePng(GtkWidget* widget, const std::filesystem::path& file) {
    int width = gtk_widget_get_width(widget), height = gtk_widget_get_height(widget);
    GtkNative* native = gtk_widget_get_native(widget);
    if (width <= 0 || height <= 0 || !native) return -1;
    GdkPaintable* paintable = gtk_widget_paintable_new(widget);
    GtkSnapshot* snapshot = gtk_snapshot_new();
    gdk_paintable_snapshot(paintable, snapshot, width, height);
    g_object_unref(paintable);
    GskRenderNode* node = gtk_snapshot_free_to_node(snapshot);
    if (!node) return -1;
    graphene_rect_t viewport = GRAPHENE_RECT_INIT(0, 0, static_cast<float>(width), static_cast<float>(height));
    GdkTexture* texture = gsk_renderer_render_texture(gtk_native_get_renderer(native), node, &viewport);
    gsk_render_node_unref(node);
    if (!texture) return -1;
    std::filesystem::create_directories(file.parent_path());
    gdk_texture_save_to_png(texture, file.c_str());

    std::vector<guint32> pixels(static_cast<std::size_t>(width) * height);
    // The download gives 32-bit ARGB in native byte order, so red is bits 16 to 23 of each word,
    // green 8 to 15 and blue 0 to 7. Rows are packed without padding.
    gdk_texture_download(texture, reinterpret_cast<guchar*>(pixels.data()), width * 4);
    g_object_unref(texture);
    double sum = 0, squares = 0;
    for (guint32 p : pixels) {
        double luminance = 0.3 * ((p >> 16) & 0xff) + 0.59 * ((p >> 8) & 0xff) + 0.11 * (p & 0xff);
        sum += luminance;
        squares += luminance * luminance;
    }
    double mean = sum / pixels.size();
    return squares / pixels.size() - mean * mean;
}

std::filesystem::path artefactDirectory() {
    return std::filesystem::path(BREVALON_ARTEFACT_DIR);
}

}  // namespace brevalon::testing

// Xlib's macros (Status, None, Bool…) come in last, so nothing above meets them.
#include <X11/Xatom.h>
#include <dlfcn.h>
#include <gdk/x11/gdkx.h>

namespace brevalon::testing {

void windowManagerSetsFullscreen(GtkWindow* window, bool on) {
    GdkSurface* surface = gtk_native_get_surface(GTK_NATIVE(window));
    GdkDisplay* display = gdk_surface_get_display(surface);
    Display* x = gdk_x11_display_get_xdisplay(display);
    Atom state = gdk_x11_get_xatom_by_name_for_display(display, "_NET_WM_STATE");
    Atom fullscreen = gdk_x11_get_xatom_by_name_for_display(display, "_NET_WM_STATE_FULLSCREEN");
    // Replacing the whole list means that turning fullscreen on also drops maximized, and that a
    // count of 0 leaves no state at all. Xlib reads format 32 items as longs, which is what Atom
    // is.
    XChangeProperty(x, gdk_x11_surface_get_xid(surface), state, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&fullscreen), on ? 1 : 0);
    // The request would otherwise wait in Xlib's buffer. GTK learns of the change from a later
    // event, so the caller has to run the main context.
    XFlush(x);
}

void windowManagerSetsMaximized(GtkWindow* window, bool on) {
    GdkSurface* surface = gtk_native_get_surface(GTK_NATIVE(window));
    GdkDisplay* display = gdk_surface_get_display(surface);
    Display* x = gdk_x11_display_get_xdisplay(display);
    Atom state = gdk_x11_get_xatom_by_name_for_display(display, "_NET_WM_STATE");
    // Maximized takes both atoms; one alone means stretched in that direction only.
    Atom maximized[] = {gdk_x11_get_xatom_by_name_for_display(display, "_NET_WM_STATE_MAXIMIZED_VERT"),
                        gdk_x11_get_xatom_by_name_for_display(display, "_NET_WM_STATE_MAXIMIZED_HORZ")};
    XChangeProperty(x, gdk_x11_surface_get_xid(surface), state, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(maximized), on ? 2 : 0);
    XFlush(x);
}

// XTEST is opened at run time: its library comes with the X libraries, its headers would be
// one more package for one call.
void tapMiddleOf(GtkWindow* window) {
    using FakeMotion = int (*)(Display*, int, int, int, unsigned long);
    using FakeButton = int (*)(Display*, unsigned int, int, unsigned long);
    static void* xtst = ::dlopen("libXtst.so.6", RTLD_NOW);
    ASSERT_TRUE(xtst) << ::dlerror();
    // Nothing checks these casts: the two aliases have to match the library's real signatures.
    auto motion = reinterpret_cast<FakeMotion>(::dlsym(xtst, "XTestFakeMotionEvent"));
    auto button = reinterpret_cast<FakeButton>(::dlsym(xtst, "XTestFakeButtonEvent"));
    ASSERT_TRUE(motion && button);
    GdkSurface* surface = gtk_native_get_surface(GTK_NATIVE(window));
    Display* x = gdk_x11_display_get_xdisplay(gdk_surface_get_display(surface));
    int rootX = 0, rootY = 0;
    Window child = 0;
    // Fake motion takes root coordinates. The middle of a 400 by 760 window is (200, 380), and
    // with the window's corner at (100, 50) on the root it becomes (300, 430).
    XTranslateCoordinates(x, gdk_x11_surface_get_xid(surface), DefaultRootWindow(x),
                          gtk_widget_get_width(GTK_WIDGET(window)) / 2, gtk_widget_get_height(GTK_WIDGET(window)) / 2,
                          &rootX, &rootY, &child);
    motion(x, -1, rootX, rootY, 0);
    // The click lands where the pointer is, so the motion comes first. Without the release the
    // button would stay down for what follows.
    button(x, 1, True, 0);
    button(x, 1, False, 0);
    XFlush(x);
}

}  // namespace brevalon::testing
