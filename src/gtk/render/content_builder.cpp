/*
 * Turns a tree of ui nodes into GTK widgets by recursion. build picks the widget by node type, and
 * columns and lists lead back to it for their content. A type it has no case for goes to the row
 * builder, which can itself call build through the function handed over in the constructor. The
 * widgets come back without a parent, for the caller to place.
 */
#include "gtk/render/content_builder.h"

#include <adwaita.h>

#include <algorithm>
#include <utility>

#include "gtk/render/card_grid.h"
#include "gtk/render/leaf_widgets.h"

namespace brevalon::gtk {

namespace {

constexpr int defaultPadding = 12;

// AdwPreferencesGroup reads its title and description as markup; a header is plain text.
std::string escaped(const std::string& text) {
    char* markup = g_markup_escape_text(text.c_str(), -1);
    std::string result(markup);
    g_free(markup);
    return result;
}

// all_of is true for an empty range, so the first test keeps a section with just a header or
// footer from counting as text.
bool onlyTexts(const ui::Section& section) {
    return !section.rows.empty() &&
           std::all_of(section.rows.begin(), section.rows.end(), [](const ui::Node& n) { return n.as<ui::Text>(); });
}

}  // namespace

// The callback captures this, so the builder must stay at its address while m_rows can call it.
ContentBuilder::ContentBuilder(RowBuilder::Open open, FieldPool& fields)
    : m_rows(std::move(open), fields, [this](const ui::Node& node) { return build(node); }) {}

GtkWidget* ContentBuilder::build(const ui::Node& node) {
    // The local variable hides the method of the same name, hence the explicit this.
    if (const auto* list = node.as<ui::List>()) return this->list(*list);
    if (const auto* column = node.as<ui::Column>()) return this->column(*column);
    if (const auto* grid = node.as<ui::Grid>()) return cardGrid(*grid);
    if (const auto* text = node.as<ui::Text>()) return textLabel(*text);
    if (const auto* symbol = node.as<ui::Symbol>()) return symbolImage(*symbol);
    if (const auto* image = node.as<ui::Image>()) return assetImage(*image);
    if (const auto* progress = node.as<ui::Progress>()) return progressWidget(*progress);
    if (node.as<ui::Divider>()) return gtk_separator_new(GTK_ORIENTATION_HORIZONTAL);
    if (const auto* button = node.as<ui::Button>()) {
        GtkWidget* widget = buttonWidget(*button);
        if (button->bordered && button->prominent) {
            // Setting hexpand here is also what column looks for, so a centred column leaves the
            // main button at full width.
            gtk_widget_set_hexpand(widget, TRUE);
            gtk_widget_set_halign(widget, GTK_ALIGN_FILL);
        } else if (button->bordered) {
            gtk_widget_add_css_class(widget, "pill");
            gtk_widget_set_halign(widget, GTK_ALIGN_CENTER);
        } else {
            gtk_widget_set_halign(widget, GTK_ALIGN_START);
        }
        return widget;
    }
    if (const auto* page = node.as<ui::Page>()) {
        // A page nested in content has no bar of its own: its content stands in its place.
        ui::Column inner{.children = page->content, .spacing = 24};
        return column(inner);
    }
    return looseRow(node);
}

GtkWidget* ContentBuilder::list(const ui::List& list) {
    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 24);
    for (const ui::Section& section : list.sections)
        if (GtkWidget* group = this->section(section)) gtk_box_append(GTK_BOX(box), group);
    return box;
}

GtkWidget* ContentBuilder::section(const ui::Section& section) {
    // Null tells list to skip the section; an empty group would still add a gap of 24.
    if (section.rows.empty() && section.header.empty() && section.footer.empty()) return nullptr;
    GtkWidget* group = adw_preferences_group_new();
    if (!section.header.empty())
        adw_preferences_group_set_title(ADW_PREFERENCES_GROUP(group), escaped(section.header).c_str());
    if (!section.footer.empty())
        adw_preferences_group_set_description(ADW_PREFERENCES_GROUP(group), escaped(section.footer).c_str());
    // A section of nothing but text (a refusal under a form) reads best as plain lines,
    // not as a card around them.
    bool plain = onlyTexts(section);
    for (const ui::Node& node : section.rows) {
        // The group puts preference rows into its boxed list and other widgets outside it, so
        // texts built directly end up without a card.
        GtkWidget* widget = plain ? build(node) : m_rows.row(node);
        if (plain) gtk_widget_add_css_class(widget, "brevalon-section-text");
        adw_preferences_group_add(ADW_PREFERENCES_GROUP(group), widget);
    }
    return group;
}

GtkWidget* ContentBuilder::column(const ui::Column& column) {
    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, column.spacing);
    // A negative padding means unset and gives 12; zero is a real value and gives none.
    int padding = column.padding < 0 ? defaultPadding : column.padding;
    gtk_widget_set_margin_top(box, padding);
    gtk_widget_set_margin_bottom(box, padding);
    gtk_widget_set_margin_start(box, padding);
    gtk_widget_set_margin_end(box, padding);
    for (const ui::Node& node : column.children) {
        GtkWidget* child = build(node);
        // Boxes and the main action take the whole width, whatever the column's alignment.
        bool fills = gtk_widget_get_halign(child) == GTK_ALIGN_FILL && gtk_widget_get_hexpand_set(child);
        if (const auto* inner = node.as<ui::Column>(); inner && inner->boxed) fills = true;
        if (column.align == ui::Align::center && !fills) gtk_widget_set_halign(child, GTK_ALIGN_CENTER);
        gtk_box_append(GTK_BOX(box), child);
    }
    if (column.align == ui::Align::center) gtk_widget_set_valign(box, GTK_ALIGN_CENTER);
    if (column.boxed) {
        // The padding lies inside the card's background.
        GtkWidget* card = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
        // Margins lie outside a widget's own background, so the class goes on an outer box.
        gtk_widget_add_css_class(card, "brevalon-boxed");
        gtk_box_append(GTK_BOX(card), box);
        box = card;
    }
    // The scroller goes on last, around the card, so a boxed column's background scrolls along
    // with its content.
    if (!column.scrolls) return box;
    GtkWidget* scroller = gtk_scrolled_window_new();
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scroller), GTK_POLICY_NEVER, GTK_POLICY_AUTOMATIC);
    // The scroller asks for the content's full natural height and starts to scroll when it is
    // given less.
    gtk_scrolled_window_set_propagate_natural_height(GTK_SCROLLED_WINDOW(scroller), TRUE);
    gtk_scrolled_window_set_child(GTK_SCROLLED_WINDOW(scroller), box);
    return scroller;
}

GtkWidget* ContentBuilder::looseRow(const ui::Node& node) {
    // A list of one gives the row the same frame as rows in a section; selection is off, so a
    // click leaves no highlight.
    GtkWidget* list = gtk_list_box_new();
    gtk_list_box_set_selection_mode(GTK_LIST_BOX(list), GTK_SELECTION_NONE);
    gtk_widget_add_css_class(list, "boxed-list");
    gtk_list_box_append(GTK_LIST_BOX(list), m_rows.row(node));
    return list;
}

}  // namespace brevalon::gtk
