/*
 * Styles widgets through two CSS providers on the default display: a small one that defines the
 * teal and purple colour names, and a fixed stylesheet that refers to them by name.
 * ensureRenderStyles installs both once; after that, a change of libadwaita's dark setting reloads
 * the colour provider alone, and the rules using the names follow. The tint and text style
 * functions map ui values to class names, so a widget carries classes and no colours of its own. A
 * new tint needs a case in tintClass and, unless libadwaita has a class for it, a rule in the
 * stylesheet.
 */
#include "gtk/render/render_styles.h"

#include <adwaita.h>

namespace brevalon::gtk {

namespace {

// Colours that libadwaita 1.2 has no name for. Teal follows GNOME's accent teal; each
// colour has a lighter form for dark backgrounds.
constexpr const char* lightColours = "@define-color brevalon_teal #1c8a9c; @define-color brevalon_purple #9141ac;";
constexpr const char* darkColours = "@define-color brevalon_teal #4fc3d4; @define-color brevalon_purple #c061cb;";

// Selectors that join two classes outrank the rule for one class whatever their order here: a
// label with brevalon-badge and brevalon-title-badge gets 0.75em, not the 0.7em of a plain badge.
// Both teal and purple must be defined in the light and the dark string, or the rules naming them
// fail to resolve in that mode.
constexpr const char* styles = R"css(
.brevalon-teal { color: @brevalon_teal; }
.brevalon-purple { color: @brevalon_purple; }
.brevalon-tertiary { opacity: 0.45; }
.brevalon-semibold { font-weight: 600; }
.brevalon-bold { font-weight: 800; }
.brevalon-subheadline { font-size: 0.95em; }
.brevalon-caption2 { font-size: 0.75em; }

.brevalon-tile { border-radius: 10px; min-width: 36px; min-height: 36px; background-color: alpha(currentColor, 0.15); }
.brevalon-tile.brevalon-teal { background-color: alpha(@brevalon_teal, 0.15); }
.brevalon-tile.brevalon-purple { background-color: alpha(@brevalon_purple, 0.15); }
.brevalon-tile.error { background-color: alpha(@error_color, 0.15); }

.brevalon-badge { font-size: 0.7em; font-weight: bold; padding: 2px 8px; border-radius: 999px;
                  background-color: alpha(@accent_bg_color, 0.15); color: @accent_color; }
.brevalon-badge.brevalon-premium { font-size: 0.55em; padding: 2px 5px; color: white;
                  background-image: linear-gradient(to right, #e64a8b, #9141ac); }

.brevalon-tile.brevalon-round { border-radius: 999px; }
.brevalon-tile.brevalon-round.brevalon-teal { background-color: alpha(@brevalon_teal, 0.14); }
.brevalon-round-symbol { -gtk-icon-shadow: 0 1px 2px alpha(@brevalon_teal, 0.35); }

.brevalon-boxed { border-radius: 16px; background-color: alpha(@view_fg_color, 0.05); }

button.brevalon-prominent { min-height: 50px; border-radius: 12px; font-weight: bold; font-size: 1.05em;
                            color: white; background-color: @accent_bg_color; }
button.brevalon-prominent.brevalon-teal { background-color: @brevalon_teal; }
button.brevalon-prominent:hover { background-image: image(alpha(white, 0.1)); }
button.brevalon-prominent:active { background-image: image(alpha(black, 0.2)); }

.brevalon-row-line { padding: 4px 0; }
/* A capsule of translucent material after a title: the channel of a release. */
.brevalon-badge.brevalon-title-badge { font-size: 0.75em; font-weight: normal; padding: 2px 7px;
                                       background-color: alpha(@view_fg_color, 0.08); color: inherit; }

/* The tabs are marked in teal, whatever the accent the chrome theme gives the rest. */
viewswitcher button.toggle:checked, viewswitcherbar button.toggle:checked,
viewswitcher button.toggle:checked label, viewswitcher button.toggle:checked image { color: @brevalon_teal; }

.brevalon-brand-image { border-radius: 14px; }

row.brevalon-button-row label.title { color: @accent_color; }
row.brevalon-button-row.destructive label.title { color: @error_color; }
row.brevalon-tint-teal label.title, row.brevalon-tint-teal image.brevalon-leading { color: @brevalon_teal; }
row.brevalon-tint-purple label.title, row.brevalon-tint-purple image.brevalon-leading { color: @brevalon_purple; }
row.brevalon-tint-red label.title, row.brevalon-tint-red image.brevalon-leading { color: @error_color; }

.brevalon-check { color: @brevalon_teal; }

button.brevalon-card { padding: 8px; border-radius: 14px;
                       box-shadow: inset 0 0 0 2px transparent, 0 0 0 1px rgba(0, 0, 0, 0.03), 0 1px 3px 1px rgba(0, 0, 0, 0.07); }
button.brevalon-card.brevalon-selected {
    box-shadow: inset 0 0 0 2px @brevalon_teal, 0 0 0 1px rgba(0, 0, 0, 0.03), 0 1px 3px 1px rgba(0, 0, 0, 0.07); }
.brevalon-card-preview { border-radius: 10px; }
.brevalon-grid flowboxchild { padding: 0; }

/* A button at a row's end is a touch target of its own: 44 px each way, as a finger needs. */
button.brevalon-row-action, menubutton.brevalon-row-action > button { min-width: 44px; min-height: 44px; padding: 0; }

.brevalon-section-text { margin: 6px 12px 0 12px; }
.brevalon-row-content { padding: 8px 12px; }
)css";

// Created on first use, when GTK is running, rather than during static initialisation. The
// reference is kept for the life of the process because each theme change loads into this same
// provider.
GtkCssProvider* colourProvider() {
    static GtkCssProvider* provider = gtk_css_provider_new();
    return provider;
}

// Loading replaces what the provider held before, so the names are redefined in place and the
// provider is added to the display just once. The -1 tells GTK that the string is null-terminated.
void loadColours() {
    bool dark = adw_style_manager_get_dark(adw_style_manager_get_default());
    gtk_css_provider_load_from_data(colourProvider(), dark ? darkColours : lightColours, -1);
}

}  // namespace

// With no display yet, it returns before setting the flag, so a later call can still install the
// styles. The flag has no lock: call this on the GTK main thread.
void ensureRenderStyles() {
    static bool installed = false;
    GdkDisplay* display = gdk_display_get_default();
    if (installed || !display) return;
    installed = true;

    loadColours();
    gtk_style_context_add_provider_for_display(display, GTK_STYLE_PROVIDER(colourProvider()),
                                               GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    // The unary plus turns the captureless lambda into a plain function pointer, which G_CALLBACK
    // can cast.
    g_signal_connect(adw_style_manager_get_default(), "notify::dark",
                     G_CALLBACK(+[](GObject*, GParamSpec*, gpointer) { loadColours(); }), nullptr);

    // GTK compares provider priority before selector specificity, so one step above the
    // application level lets these rules win over any stylesheet added at that level.
    GtkCssProvider* provider = gtk_css_provider_new();
    gtk_css_provider_load_from_data(provider, styles, -1);
    gtk_style_context_add_provider_for_display(display, GTK_STYLE_PROVIDER(provider),
                                               GTK_STYLE_PROVIDER_PRIORITY_APPLICATION + 1);
    // The display holds its own reference, and this text is not reloaded, so ours can go.
    g_object_unref(provider);
}

// Red and destructive share libadwaita's error class. Without a default case, a compiler with
// switch warnings on points out a tint that was added to the enum and not here.
const char* tintClass(ui::Tint tint) {
    switch (tint) {
        case ui::Tint::primary:
            return nullptr;
        case ui::Tint::secondary:
            return "dim-label";
        case ui::Tint::tertiary:
            return "brevalon-tertiary";
        case ui::Tint::teal:
            return "brevalon-teal";
        case ui::Tint::purple:
            return "brevalon-purple";
        case ui::Tint::red:
        case ui::Tint::destructive:
            return "error";
    }
    return nullptr;
}

// Adds a class and removes none, so a widget that already has another tint would end up with both.
void addTint(GtkWidget* widget, ui::Tint tint) {
    if (const char* css = tintClass(tint)) gtk_widget_add_css_class(widget, css);
}

// Classes add up here. A caption2 label has caption as well, and the 0.75em of its own class
// replaces caption's size instead of multiplying it, because the stylesheet has the higher
// priority.
void addTextStyle(GtkWidget* label, const ui::Style& style) {
    switch (style.font) {
        case ui::Font::body:
            break;
        case ui::Font::headline:
            gtk_widget_add_css_class(label, "heading");
            break;
        case ui::Font::subheadline:
            gtk_widget_add_css_class(label, "brevalon-subheadline");
            break;
        case ui::Font::caption:
            gtk_widget_add_css_class(label, "caption");
            break;
        case ui::Font::caption2:
            gtk_widget_add_css_class(label, "caption");
            gtk_widget_add_css_class(label, "brevalon-caption2");
            break;
        case ui::Font::title2:
            gtk_widget_add_css_class(label, "title-2");
            break;
        case ui::Font::title3:
            gtk_widget_add_css_class(label, "title-3");
            break;
    }
    // The weight classes override the weight that a font class brings: a headline marked semibold
    // is drawn at 600.
    if (style.weight == ui::Weight::semibold) gtk_widget_add_css_class(label, "brevalon-semibold");
    if (style.weight == ui::Weight::bold) gtk_widget_add_css_class(label, "brevalon-bold");
    // Tertiary text gets dim-label as well as its tint class. Both set the same opacity property,
    // so the result is 0.45 and not a product of the two.
    if (style.tint == ui::Tint::tertiary) gtk_widget_add_css_class(label, "dim-label");
    addTint(label, style.tint);
}

}  // namespace brevalon::gtk
