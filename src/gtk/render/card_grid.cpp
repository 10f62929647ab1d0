/*
 * Builds a flow box of cards, each a button with a colour preview above its title and subtitle.
 * cardGrid makes them through cardButton, which gets the upper part from preview. The preview is
 * painted later, whenever GTK redraws the area, from a copy of the card's colours, so painting
 * doesn't depend on the card still existing.
 */
#include "gtk/render/card_grid.h"

#include <adwaita.h>

#include <numbers>
#include <vector>

#include "gtk/render/signal_actions.h"

namespace brevalon::gtk {

namespace {

constexpr int previewHeight = 54;
constexpr double previewRadius = 10;
constexpr double dotSize = 10;
constexpr double dotGap = 6;

// The drawing area owns this copy and deletes it through the destroy callback passed along with
// the draw function.
struct Swatches {
    std::vector<ui::Rgb> bands;
    std::vector<ui::Rgb> dots;
};

void setColour(cairo_t* cr, ui::Rgb rgb) {
    cairo_set_source_rgb(cr, rgb.r / 255.0, rgb.g / 255.0, rgb.b / 255.0);
}

// Four quarter arcs, clockwise from the top right corner. Cairo joins an arc to the previous one
// with a straight line, which gives the sides. Its y axis points down, so angle -quarter is the
// top of a circle.
void roundedRect(cairo_t* cr, double width, double height, double radius) {
    constexpr double quarter = std::numbers::pi / 2;
    cairo_new_sub_path(cr);
    cairo_arc(cr, width - radius, radius, radius, -quarter, 0);
    cairo_arc(cr, width - radius, height - radius, radius, 0, quarter);
    cairo_arc(cr, radius, height - radius, radius, quarter, 2 * quarter);
    cairo_arc(cr, radius, radius, radius, 2 * quarter, 3 * quarter);
    cairo_close_path(cr);
}

// Equal vertical bands of the backgrounds, the accents as dots over the centre.
void drawPreview(GtkDrawingArea*, cairo_t* cr, int width, int height, gpointer data) {
    const auto* swatches = static_cast<const Swatches*>(data);
    // Clipping to the rounded outline first lets the bands be plain rectangles and still end in
    // round corners.
    roundedRect(cr, width, height, previewRadius);
    cairo_clip(cr);
    // Without bands the loop below draws nothing, and the dots stand on the bare background.
    double bandWidth = swatches->bands.empty() ? width : static_cast<double>(width) / swatches->bands.size();
    for (std::size_t i = 0; i < swatches->bands.size(); ++i) {
        setColour(cr, swatches->bands[i]);
        // The extra pixel reaches under the next band, so no seam shows where an edge falls
        // between pixels: 100 across three bands gives edges at 33.3 and 66.7. The last band's
        // surplus is clipped away.
        cairo_rectangle(cr, i * bandWidth, 0, bandWidth + 1, height);
        cairo_fill(cr);
    }
    // Dots plus the gaps between them: three dots take 3 * 10 + 2 * 6 = 42, so in a width of 142
    // the row starts at 50 and the first centre lies at 55. The empty check is needed because
    // size() - 1 would wrap around at zero.
    double total =
        swatches->dots.size() * dotSize + (swatches->dots.empty() ? 0 : (swatches->dots.size() - 1) * dotGap);
    double x = (width - total) / 2 + dotSize / 2;
    for (const ui::Rgb& dot : swatches->dots) {
        setColour(cr, dot);
        cairo_arc(cr, x, height / 2.0, dotSize / 2, 0, 2 * std::numbers::pi);
        // The path is kept for the outline; the stroke then clears it, so the next dot isn't
        // joined to this one by a line.
        cairo_fill_preserve(cr);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.6);  // keeps a dot visible on a band of its own colour
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        x += dotSize + dotGap;
    }
}

GtkWidget* preview(const ui::Card& card) {
    GtkWidget* area = gtk_drawing_area_new();
    gtk_drawing_area_set_content_height(GTK_DRAWING_AREA(area), previewHeight);
    gtk_widget_set_hexpand(area, TRUE);
    gtk_widget_add_css_class(area, "brevalon-card-preview");
    gtk_drawing_area_set_draw_func(GTK_DRAWING_AREA(area), drawPreview, new Swatches{card.bands, card.dots},
                                   [](gpointer p) { delete static_cast<Swatches*>(p); });

    GtkWidget* overlay = gtk_overlay_new();
    gtk_overlay_set_child(GTK_OVERLAY(overlay), area);
    // Badge and check mark share one box in the corner, so a selected card with a badge shows them
    // side by side instead of on top of each other.
    GtkWidget* marks = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 4);
    gtk_widget_set_halign(marks, GTK_ALIGN_END);
    gtk_widget_set_valign(marks, GTK_ALIGN_START);
    gtk_widget_set_margin_top(marks, 4);
    gtk_widget_set_margin_end(marks, 4);
    if (card.badge) {
        GtkWidget* badge = gtk_label_new(card.badge->text.c_str());
        gtk_widget_add_css_class(badge, "brevalon-badge");
        gtk_widget_add_css_class(badge, "brevalon-premium");
        gtk_widget_set_valign(badge, GTK_ALIGN_CENTER);
        gtk_box_append(GTK_BOX(marks), badge);
    }
    if (card.selected) {
        GtkWidget* check = gtk_image_new_from_icon_name("emblem-ok-symbolic");
        gtk_image_set_pixel_size(GTK_IMAGE(check), 18);
        gtk_widget_add_css_class(check, "brevalon-check");
        gtk_box_append(GTK_BOX(marks), check);
    }
    gtk_overlay_add_overlay(GTK_OVERLAY(overlay), marks);
    return overlay;
}

GtkWidget* cardButton(const ui::Card& card, int minWidth) {
    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 8);
    gtk_box_append(GTK_BOX(box), preview(card));

    GtkWidget* title = gtk_label_new(card.title.c_str());
    gtk_label_set_xalign(GTK_LABEL(title), 0);
    gtk_label_set_ellipsize(GTK_LABEL(title), PANGO_ELLIPSIZE_END);
    gtk_widget_add_css_class(title, "brevalon-subheadline");
    gtk_widget_add_css_class(title, "brevalon-semibold");
    GtkWidget* subtitle = gtk_label_new(card.subtitle.c_str());
    gtk_label_set_xalign(GTK_LABEL(subtitle), 0);
    gtk_label_set_wrap(GTK_LABEL(subtitle), TRUE);
    gtk_label_set_wrap_mode(GTK_LABEL(subtitle), PANGO_WRAP_WORD_CHAR);
    // The two-line limit takes effect because the label both wraps and ellipsizes; longer text
    // ends in an ellipsis.
    gtk_label_set_lines(GTK_LABEL(subtitle), 2);
    gtk_label_set_ellipsize(GTK_LABEL(subtitle), PANGO_ELLIPSIZE_END);
    gtk_widget_add_css_class(subtitle, "caption");
    gtk_widget_add_css_class(subtitle, "brevalon-caption2");
    gtk_widget_add_css_class(subtitle, "dim-label");
    GtkWidget* texts = gtk_box_new(GTK_ORIENTATION_VERTICAL, 2);
    gtk_box_append(GTK_BOX(texts), title);
    gtk_box_append(GTK_BOX(texts), subtitle);
    gtk_box_append(GTK_BOX(box), texts);

    GtkWidget* button = gtk_button_new();
    gtk_button_set_child(GTK_BUTTON(button), box);
    gtk_widget_add_css_class(button, "card");
    gtk_widget_add_css_class(button, "brevalon-card");
    if (card.selected) gtk_widget_add_css_class(button, "brevalon-selected");
    // This width decides how many columns the flow box can fit; -1 leaves the height to the
    // content.
    gtk_widget_set_size_request(button, minWidth, -1);
    gtk_widget_set_tooltip_text(button, card.title.c_str());
    if (card.action) onSignal(button, "clicked", card.action);
    return button;
}

}  // namespace

GtkWidget* cardGrid(const ui::Grid& grid) {
    GtkWidget* flow = gtk_flow_box_new();
    gtk_widget_add_css_class(flow, "brevalon-grid");
    gtk_flow_box_set_selection_mode(GTK_FLOW_BOX(flow), GTK_SELECTION_NONE);
    gtk_flow_box_set_homogeneous(GTK_FLOW_BOX(flow), TRUE);
    gtk_flow_box_set_min_children_per_line(GTK_FLOW_BOX(flow), 1);
    gtk_flow_box_set_max_children_per_line(GTK_FLOW_BOX(flow), 12);
    gtk_flow_box_set_column_spacing(GTK_FLOW_BOX(flow), grid.spacing);
    gtk_flow_box_set_row_spacing(GTK_FLOW_BOX(flow), grid.spacing);
    gtk_widget_set_valign(flow, GTK_ALIGN_START);
    // Zero or less means no minimum was given. At 140 with a spacing of 10, three columns need 3 *
    // 140 + 2 * 10 = 440, theme padding aside.
    int minWidth = grid.minColumnWidth > 0 ? grid.minColumnWidth : 140;
    for (const ui::Card& card : grid.cards) {
        // The flow box wraps the button in a child widget without returning it, so the wrapper is
        // fetched as the last child.
        gtk_flow_box_append(GTK_FLOW_BOX(flow), cardButton(card, minWidth));
        // The card's button takes the focus; the grid's own child would be a second stop.
        GtkWidget* child = gtk_widget_get_last_child(flow);
        if (child) gtk_widget_set_focusable(child, FALSE);
    }
    return flow;
}

}  // namespace brevalon::gtk
