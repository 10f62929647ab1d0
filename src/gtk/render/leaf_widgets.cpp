/*
 * Builds the GTK widgets for leaf nodes of the UI tree: text, symbols, images, buttons and
 * progress. Each builder reads its node once and returns a new widget without a parent, which the
 * caller puts into a container; a later change in the node does not reach it. Colours and corners
 * are set as CSS classes, so they show only once the styles from render_styles are installed.
 */
#include "gtk/render/leaf_widgets.h"

#include <adwaita.h>

#include <string>

#include "gtk/render/asset_images.h"
#include "gtk/render/render_styles.h"
#include "gtk/render/signal_actions.h"
#include "gtk/render/symbol_icons.h"

namespace brevalon::gtk {

GtkWidget* textLabel(const ui::Text& text) {
    GtkWidget* label = gtk_label_new(text.text.c_str());
    gtk_label_set_wrap(GTK_LABEL(label), TRUE);
    // Breaks between words, and inside a word only when it is longer than the line, so a long
    // unbroken string cannot widen the page.
    gtk_label_set_wrap_mode(GTK_LABEL(label), PANGO_WRAP_WORD_CHAR);
    // xalign places the text block within the label, justify aligns the wrapped lines with each
    // other; centred text of several lines needs both.
    gtk_label_set_xalign(GTK_LABEL(label), text.centered ? 0.5f : 0.0f);
    if (text.centered) gtk_label_set_justify(GTK_LABEL(label), GTK_JUSTIFY_CENTER);
    addTextStyle(label, text.style);
    return label;
}

GtkWidget* symbolImage(const ui::Symbol& symbol) {
    GtkWidget* image = gtk_image_new_from_icon_name(iconForSymbol(symbol.name).c_str());
    if (!symbol.tile) {
        // With no size given, the icon keeps the size the theme gives it.
        if (symbol.size > 0) gtk_image_set_pixel_size(GTK_IMAGE(image), symbol.size);
        addTint(image, symbol.tint);
        return image;
    }
    // A tile needs a number here, because a round tile's diameter is worked out from it: the
    // default 18 gives 18 * 2 + 4 = 40.
    int size = symbol.size > 0 ? symbol.size : 18;
    gtk_image_set_pixel_size(GTK_IMAGE(image), size);
    gtk_widget_set_halign(image, GTK_ALIGN_CENTER);
    gtk_widget_set_valign(image, GTK_ALIGN_CENTER);
    gtk_widget_set_hexpand(image, TRUE);
    gtk_widget_set_vexpand(image, TRUE);
    GtkWidget* tile = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 0);
    // The icon centres itself inside the tile; the tile keeps its own size in the row.
    gtk_widget_set_hexpand(tile, FALSE);
    // An expand flag set by hand, even to FALSE, stops GTK from deriving it from the children.
    // Otherwise the image's expand would pass through the tile and stretch it in its row.
    gtk_widget_set_vexpand(tile, FALSE);
    gtk_widget_add_css_class(tile, "brevalon-tile");
    if (symbol.round) {
        // A circle a little over twice the symbol: 76 points around a 36-point symbol.
        int diameter = size * 2 + 4;
        gtk_widget_add_css_class(tile, "brevalon-round");
        gtk_widget_set_size_request(tile, diameter, diameter);
        gtk_widget_add_css_class(image, "brevalon-round-symbol");
    }
    // The tint goes on the tile, not the image: the symbolic icon inherits its colour, and the
    // stylesheet derives the tile's background from the same class.
    addTint(tile, symbol.tint);
    gtk_widget_set_valign(tile, GTK_ALIGN_CENTER);
    gtk_widget_set_halign(tile, GTK_ALIGN_CENTER);
    gtk_box_append(GTK_BOX(tile), image);
    return tile;
}

GtkWidget* assetImage(const ui::Image& image) {
    auto file = assetFile(image.asset);
    // An asset that is not found still yields a widget, so the caller gets no nullptr and the
    // layout keeps its place.
    GtkWidget* widget = file ? gtk_image_new_from_file(file->c_str()) : gtk_image_new_from_icon_name("image-missing");
    gtk_image_set_pixel_size(GTK_IMAGE(widget), image.size > 0 ? image.size : 48);
    if (image.cornerRadius > 0) {
        gtk_widget_add_css_class(widget, "brevalon-brand-image");
        gtk_widget_set_overflow(widget, GTK_OVERFLOW_HIDDEN);
    }
    gtk_widget_set_valign(widget, GTK_ALIGN_CENTER);
    return widget;
}

GtkWidget* buttonWidget(const ui::Button& button) {
    GtkWidget* widget = gtk_button_new();
    // Symbol and label together need AdwButtonContent, since a plain button shows one or the
    // other. The last branch also takes a button with neither, which gets an empty label.
    if (!button.symbol.empty() && !button.label.empty()) {
        GtkWidget* content = adw_button_content_new();
        adw_button_content_set_icon_name(ADW_BUTTON_CONTENT(content), iconForSymbol(button.symbol).c_str());
        adw_button_content_set_label(ADW_BUTTON_CONTENT(content), button.label.c_str());
        // An underscore in the label is shown as it is, not taken as a mnemonic mark.
        adw_button_content_set_use_underline(ADW_BUTTON_CONTENT(content), FALSE);
        gtk_button_set_child(GTK_BUTTON(widget), content);
    } else if (!button.symbol.empty()) {
        gtk_button_set_icon_name(GTK_BUTTON(widget), iconForSymbol(button.symbol).c_str());
    } else {
        gtk_button_set_label(GTK_BUTTON(widget), button.label.c_str());
    }
    if (!button.label.empty()) setAccessibleName(widget, button.label);
    if (button.prominent) {
        gtk_widget_add_css_class(widget, "brevalon-prominent");
        addTint(widget, button.tint);
    }
    if (button.role == ui::Role::destructive) gtk_widget_add_css_class(widget, "destructive-action");
    gtk_widget_set_sensitive(widget, button.enabled);
    // A disabled button gets no handler at all; it becomes active only by being built again from a
    // node that is enabled.
    if (button.action && button.enabled) onSignal(widget, "clicked", button.action);
    return widget;
}

void setAccessibleName(GtkWidget* control, const std::string& name) {
    gtk_widget_set_tooltip_text(control, name.c_str());
    // The list of property and value pairs must end with -1.
    gtk_accessible_update_property(GTK_ACCESSIBLE(control), GTK_ACCESSIBLE_PROPERTY_LABEL, name.c_str(), -1);
    if (GTK_IS_MENU_BUTTON(control))
        if (GtkWidget* inner = gtk_widget_get_first_child(control))
            gtk_accessible_update_property(GTK_ACCESSIBLE(inner), GTK_ACCESSIBLE_PROPERTY_LABEL, name.c_str(), -1);
}

GtkWidget* progressWidget(const ui::Progress& progress) {
    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 12);
    gtk_widget_set_halign(box, GTK_ALIGN_CENTER);
    gtk_widget_set_valign(box, GTK_ALIGN_CENTER);
    // Tests whether a fraction is set, not its value: 0.0 gives an empty bar, and only an absent
    // fraction gives the spinner.
    if (progress.fraction) {
        GtkWidget* bar = gtk_progress_bar_new();
        gtk_progress_bar_set_fraction(GTK_PROGRESS_BAR(bar), *progress.fraction);
        gtk_widget_set_size_request(bar, 200, -1);
        gtk_box_append(GTK_BOX(box), bar);
    } else {
        GtkWidget* spinner = gtk_spinner_new();
        // A GtkSpinner stands still until it is started.
        gtk_spinner_start(GTK_SPINNER(spinner));
        gtk_widget_set_size_request(spinner, 32, 32);
        gtk_box_append(GTK_BOX(box), spinner);
    }
    if (!progress.label.empty()) {
        GtkWidget* label = gtk_label_new(progress.label.c_str());
        gtk_widget_add_css_class(label, "dim-label");
        gtk_box_append(GTK_BOX(box), label);
    }
    return box;
}

}  // namespace brevalon::gtk
