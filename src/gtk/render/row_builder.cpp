/*
 * Turns the nodes of a list section into GTK list rows. row() picks a builder by the node's kind;
 * rows and links both go through actionRow, which passes those with a title badge or several
 * details on to stackedRow, and a kind without a builder is drawn by m_content and wrapped. The
 * free helpers supply the leading, trailing and swipe parts that these builders share. Links,
 * switches and pickers capture copies of what their handlers need, and set their initial state
 * before connecting, so building a row does not report a change.
 */
#include "gtk/render/row_builder.h"

#include <adwaita.h>

#include <string>
#include <utility>

#include "gtk/render/field_pool.h"
#include "gtk/render/leaf_widgets.h"
#include "gtk/render/render_styles.h"
#include "gtk/render/signal_actions.h"
#include "gtk/render/symbol_icons.h"

namespace brevalon::gtk {

namespace {

// Markup goes off before the title is set, since the row would otherwise parse a title such as "A
// & B" as Pango markup and reject it. On an action row the same switch governs the subtitle, so
// call this before setting one.
void setTitle(GtkWidget* row, const std::string& title) {
    adw_preferences_row_set_use_markup(ADW_PREFERENCES_ROW(row), FALSE);
    adw_preferences_row_set_title(ADW_PREFERENCES_ROW(row), title.c_str());
}

// The row must be an AdwActionRow or derive from it, as AdwComboRow does. The brevalon-leading
// class lets a tint on the row reach the icon.
void addLeadingSymbol(GtkWidget* row, const std::string& symbol) {
    if (symbol.empty()) return;
    GtkWidget* image = gtk_image_new_from_icon_name(iconForSymbol(symbol).c_str());
    gtk_widget_add_css_class(image, "brevalon-leading");
    adw_action_row_add_prefix(ADW_ACTION_ROW(row), image);
}

// The class goes on the row because libadwaita creates the title label itself; the stylesheet then
// reaches the label and the leading icon as descendants. Tints without a case keep the normal
// title colour.
const char* rowTintClass(ui::Tint tint) {
    switch (tint) {
        case ui::Tint::teal:
            return "brevalon-tint-teal";
        case ui::Tint::purple:
            return "brevalon-tint-purple";
        case ui::Tint::red:
        case ui::Tint::destructive:
            return "brevalon-tint-red";
        default:
            return nullptr;
    }
}

// Returns nullptr when the variant holds none of the kinds tested here, which means the row has
// nothing to show at its end.
GtkWidget* trailingWidget(const ui::Trailing& trailing) {
    if (const auto* text = std::get_if<ui::Text>(&trailing)) {
        GtkWidget* label = textLabel(*text);
        // Keeps the value on one line and shortens it with an ellipsis, so a long one does not
        // make the row taller.
        gtk_label_set_wrap(GTK_LABEL(label), FALSE);
        gtk_label_set_ellipsize(GTK_LABEL(label), PANGO_ELLIPSIZE_END);
        // A value in the default colour is dimmed to stand back from the title; one with a tint
        // keeps it.
        if (text->style.tint == ui::Tint::primary) gtk_widget_add_css_class(label, "dim-label");
        return label;
    }
    if (std::holds_alternative<ui::Checkmark>(trailing)) {
        GtkWidget* check = gtk_image_new_from_icon_name("emblem-ok-symbolic");
        gtk_widget_add_css_class(check, "brevalon-check");
        gtk_accessible_update_property(GTK_ACCESSIBLE(check), GTK_ACCESSIBLE_PROPERTY_LABEL, "✓", -1);
        return check;
    }
    if (const auto* badge = std::get_if<ui::Badge>(&trailing)) {
        GtkWidget* label = gtk_label_new(badge->text.c_str());
        gtk_widget_add_css_class(label, "brevalon-badge");
        return label;
    }
    if (const auto* button = std::get_if<ui::Button>(&trailing)) {
        GtkWidget* widget = buttonWidget(*button);
        if (!button->bordered) gtk_widget_add_css_class(widget, "flat");
        gtk_widget_add_css_class(widget, "brevalon-row-action");
        return widget;
    }
    return nullptr;
}

// Searches depth first, each child before its own descendants, and accepts subclasses of the type.
// The root itself is not tested, and the result is a borrowed pointer or nullptr.
GtkWidget* firstDescendant(GtkWidget* root, GType type) {
    for (GtkWidget* child = gtk_widget_get_first_child(root); child; child = gtk_widget_get_next_sibling(child)) {
        if (G_TYPE_CHECK_INSTANCE_TYPE(child, type)) return child;
        if (GtkWidget* found = firstDescendant(child, type)) return found;
    }
    return nullptr;
}

// The list of a combo row opens at its top in GTK 4.8, however far down the chosen entry is
// (19:00 of 48 half hours): once the list is laid out, it is scrolled to put the chosen entry
// in the middle.
void scrollListToChoiceWhenShown(GtkWidget* comboRow) {
    // The popover is an internal part of the combo row, so it has to be searched for by type. If
    // none is found, the list just opens as GTK leaves it.
    GtkWidget* popover = firstDescendant(comboRow, GTK_TYPE_POPOVER);
    if (!popover) return;
    // Runs at every opening, because the choice may have changed since the last one. The work
    // waits for a frame tick, as the list has no height yet when it is mapped.
    onSignal(popover, "map", [comboRow, popover] {
        gtk_widget_add_tick_callback(
            popover,
            +[](GtkWidget* shown, GdkFrameClock*, gpointer row) -> gboolean {
                GtkWidget* scrolled = firstDescendant(shown, GTK_TYPE_SCROLLED_WINDOW);
                GListModel* model = adw_combo_row_get_model(ADW_COMBO_ROW(row));
                guint chosen = adw_combo_row_get_selected(ADW_COMBO_ROW(row));
                guint count = model ? g_list_model_get_n_items(model) : 0;
                // The range test also ends the callback for an empty model, so the division by
                // count below cannot be by zero.
                if (!scrolled || chosen == GTK_INVALID_LIST_POSITION || chosen >= count) return G_SOURCE_REMOVE;
                GtkAdjustment* adjustment = gtk_scrolled_window_get_vadjustment(GTK_SCROLLED_WINDOW(scrolled));
                double upper = gtk_adjustment_get_upper(adjustment), page = gtk_adjustment_get_page_size(adjustment);
                if (upper <= 0 || page <= 0) return G_SOURCE_CONTINUE;  // not laid out yet
                // Takes the entries to be equally high. With 48 entries, a height of 1920 and a
                // page of 400, an entry is 40 high; 19:00 is index 38, so the value is 1520 - 180
                // = 1340 and the entry's middle, 1540, falls halfway down the page. Near either
                // end the adjustment clamps the value to its range.
                double entry = upper / count;
                gtk_adjustment_set_value(adjustment, chosen * entry - (page - entry) / 2);
                return G_SOURCE_REMOVE;
            },
            comboRow, nullptr);
    });
}

// There is no swipe on a desktop list: one action becomes a button at the row's end, more
// become a menu there, so each stays one click away.
GtkWidget* swipeActionsWidget(const std::vector<ui::Button>& actions) {
    if (actions.size() == 1) {
        ui::Button only = actions.front();
        GtkWidget* button = buttonWidget(only);
        // With both a symbol and a label the button shrinks to its icon, and the label lives on as
        // the accessible name. With just one of them it stays as buttonWidget made it.
        if (!only.symbol.empty() && !only.label.empty()) {
            gtk_button_set_icon_name(GTK_BUTTON(button), iconForSymbol(only.symbol).c_str());
            setAccessibleName(button, only.label);
        }
        gtk_widget_add_css_class(button, "flat");
        gtk_widget_add_css_class(button, "brevalon-row-action");
        // Swaps the destructive button style for the error colour, which suits a flat button
        // inside a list.
        if (only.role == ui::Role::destructive) {
            gtk_widget_remove_css_class(button, "destructive-action");
            gtk_widget_add_css_class(button, "error");
        }
        return button;
    }
    // Meant for two or more actions: an empty list would get a menu with nothing in it, so both
    // callers test for that first.
    GtkWidget* menu = gtk_menu_button_new();
    gtk_menu_button_set_icon_name(GTK_MENU_BUTTON(menu), "view-more-symbolic");
    gtk_widget_add_css_class(menu, "brevalon-row-action");
    setAccessibleName(menu, "更多操作");
    gtk_widget_add_css_class(menu, "flat");
    GtkWidget* popover = gtk_popover_new();
    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    for (const ui::Button& action : actions) {
        GtkWidget* button = buttonWidget(action);
        gtk_widget_add_css_class(button, "flat");
        if (action.role == ui::Role::destructive) {
            gtk_widget_remove_css_class(button, "destructive-action");
            gtk_widget_add_css_class(button, "error");
        }
        // An ordinary button does not close the popover around it, so each entry closes the menu
        // itself.
        onSignal(button, "clicked", [popover] { gtk_popover_popdown(GTK_POPOVER(popover)); });
        gtk_box_append(GTK_BOX(box), button);
    }
    gtk_popover_set_child(GTK_POPOVER(popover), box);
    gtk_menu_button_set_popover(GTK_MENU_BUTTON(menu), popover);
    return menu;
}

// Accepts nullptr, so the result of trailingWidget can be passed straight in. Centring keeps a
// button or switch from stretching to the row's full height.
void suffix(GtkWidget* row, GtkWidget* widget) {
    if (!widget) return;
    gtk_widget_set_valign(widget, GTK_ALIGN_CENTER);
    adw_action_row_add_suffix(ADW_ACTION_ROW(row), widget);
}

}  // namespace

// The pool is held by reference and must outlive the builder; the two callbacks are held by value.
RowBuilder::RowBuilder(Open open, FieldPool& fields, Content content)
    : m_open(std::move(open)), m_fields(fields), m_content(std::move(content)) {}

// Must name the same kinds as row() tests for, or a caller's idea of what gets wrapped will differ
// from what is built.
bool RowBuilder::isRowKind(const ui::Node& node) {
    return node.as<ui::Row>() || node.as<ui::NavigationLink>() || node.as<ui::Toggle>() || node.as<ui::Picker>() ||
           node.as<ui::TextField>() || node.as<ui::Button>();
}

// The locals link, toggle and picker hide the methods of the same names, hence the explicit
// this->.
GtkWidget* RowBuilder::row(const ui::Node& node) {
    if (const auto* row = node.as<ui::Row>()) return actionRow(*row);
    if (const auto* link = node.as<ui::NavigationLink>()) return this->link(*link);
    if (const auto* toggle = node.as<ui::Toggle>()) return this->toggle(*toggle);
    if (const auto* picker = node.as<ui::Picker>()) return this->picker(*picker);
    if (const auto* field = node.as<ui::TextField>()) return m_fields.field(*field);
    if (const auto* button = node.as<ui::Button>()) return buttonRow(*button);
    return wrapped(node);
}

// A row whose title carries a badge or whose details are lines of their own styles: the
// title line, then each detail on its own line in its own font and colour.
GtkWidget* RowBuilder::stackedRow(const ui::Row& row, GtkWidget* end) {
    GtkWidget* widget = adw_preferences_row_new();
    // AdwPreferencesRow stores a title but does not draw it; the visible one is the label built
    // below. The accessible name is set for the same reason.
    setTitle(widget, row.title);
    gtk_accessible_update_property(GTK_ACCESSIBLE(widget), GTK_ACCESSIBLE_PROPERTY_LABEL, row.title.c_str(), -1);

    GtkWidget* lines = gtk_box_new(GTK_ORIENTATION_VERTICAL, 6);
    gtk_widget_add_css_class(lines, "brevalon-row-line");
    gtk_widget_set_hexpand(lines, TRUE);
    GtkWidget* titleLine = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 8);
    GtkWidget* title = textLabel(ui::Text{row.title, row.titleStyle});
    gtk_widget_set_valign(title, GTK_ALIGN_CENTER);
    gtk_box_append(GTK_BOX(titleLine), title);
    if (row.titleBadge) {
        GtkWidget* badge = trailingWidget(*row.titleBadge);
        // The capsule rule matches a label that has both this class and the brevalon-badge that
        // trailingWidget gives a ui::Badge.
        gtk_widget_add_css_class(badge, "brevalon-title-badge");
        gtk_widget_set_valign(badge, GTK_ALIGN_CENTER);
        gtk_box_append(GTK_BOX(titleLine), badge);
    }
    gtk_box_append(GTK_BOX(lines), titleLine);
    for (const ui::Text& line : row.details) {
        // An empty line keeps its place, so every entry has the same shape.
        gtk_box_append(GTK_BOX(lines), textLabel(line));
    }

    GtkWidget* content = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 12);
    gtk_widget_add_css_class(content, "brevalon-row-content");
    if (const auto* symbol = std::get_if<ui::Symbol>(&row.leading)) {
        GtkWidget* image = symbolImage(*symbol);
        gtk_widget_add_css_class(image, "brevalon-leading");
        gtk_box_append(GTK_BOX(content), image);
    } else if (const auto* image = std::get_if<ui::Image>(&row.leading)) {
        gtk_box_append(GTK_BOX(content), assetImage(*image));
    }
    gtk_box_append(GTK_BOX(content), lines);
    // Same order as in actionRow: trailing part, swipe actions, then the end widget, with missing
    // ones skipped.
    for (GtkWidget* tail :
         {trailingWidget(row.trailing), row.swipeActions.empty() ? nullptr : swipeActionsWidget(row.swipeActions), end})
        if (tail) {
            gtk_widget_set_valign(tail, GTK_ALIGN_CENTER);
            gtk_box_append(GTK_BOX(content), tail);
        }
    gtk_list_box_row_set_child(GTK_LIST_BOX_ROW(widget), content);
    gtk_list_box_row_set_activatable(GTK_LIST_BOX_ROW(widget), row.action != nullptr);
    if (row.action) onSignal(widget, "activated", row.action);
    return widget;
}

GtkWidget* RowBuilder::actionRow(const ui::Row& row, GtkWidget* end) {
    // Past this test at most one detail is left. It becomes the subtitle as bare text, so its own
    // font and tint are not applied.
    if (row.titleBadge || row.details.size() > 1) return stackedRow(row, end);
    GtkWidget* widget = adw_action_row_new();
    setTitle(widget, row.title);
    // Only the tint of the title style is used here; its font and weight have no effect on this
    // kind of row.
    if (const char* tint = rowTintClass(row.titleStyle.tint)) gtk_widget_add_css_class(widget, tint);

    std::string details;
    for (const ui::Text& line : row.details) details += (details.empty() ? "" : "\n") + line.text;
    if (!details.empty()) adw_action_row_set_subtitle(ADW_ACTION_ROW(widget), details.c_str());

    if (const auto* symbol = std::get_if<ui::Symbol>(&row.leading)) {
        GtkWidget* image = symbolImage(*symbol);
        gtk_widget_add_css_class(image, "brevalon-leading");
        adw_action_row_add_prefix(ADW_ACTION_ROW(widget), image);
    } else if (const auto* image = std::get_if<ui::Image>(&row.leading)) {
        adw_action_row_add_prefix(ADW_ACTION_ROW(widget), assetImage(*image));
    }
    suffix(widget, trailingWidget(row.trailing));
    if (!row.swipeActions.empty()) suffix(widget, swipeActionsWidget(row.swipeActions));
    suffix(widget, end);
    if (row.action) {
        gtk_list_box_row_set_activatable(GTK_LIST_BOX_ROW(widget), TRUE);
        onSignal(widget, "activated", row.action);
    }
    return widget;
}

GtkWidget* RowBuilder::link(const ui::NavigationLink& link) {
    // Works on a copy with the action cleared, so that activating the row opens the link and does
    // not run the row's own action too.
    ui::Row row = link.row;
    row.action = nullptr;
    GtkWidget* widget = actionRow(row, gtk_image_new_from_icon_name("go-next-symbolic"));
    // Needed because actionRow saw no action and so did not make the row activatable.
    gtk_list_box_row_set_activatable(GTK_LIST_BOX_ROW(widget), TRUE);
    // The callback and the link are copied into the handler, which may run after the node and this
    // builder are gone.
    onSignal(widget, "activated", [open = m_open, link] { open(link); });
    return widget;
}

GtkWidget* RowBuilder::toggle(const ui::Toggle& toggle) {
    GtkWidget* widget = adw_action_row_new();
    setTitle(widget, toggle.label);
    addLeadingSymbol(widget, toggle.symbol);
    GtkWidget* toggleSwitch = gtk_switch_new();
    gtk_switch_set_active(GTK_SWITCH(toggleSwitch), toggle.isOn);
    suffix(widget, toggleSwitch);
    // A click anywhere on the row flips the switch.
    adw_action_row_set_activatable_widget(ADW_ACTION_ROW(widget), toggleSwitch);
    if (toggle.onChange)
        onNotify(toggleSwitch, "active", [toggleSwitch, onChange = toggle.onChange] {
            onChange(gtk_switch_get_active(GTK_SWITCH(toggleSwitch)));
        });
    return widget;
}

GtkWidget* RowBuilder::picker(const ui::Picker& picker) {
    GtkWidget* widget = adw_combo_row_new();
    setTitle(widget, picker.label);
    addLeadingSymbol(widget, picker.symbol);
    GtkStringList* labels = gtk_string_list_new(nullptr);
    // Stays at this value when no option equals the selection, and the row then shows no choice.
    // If several options have the selected value, the last one wins.
    guint selected = GTK_INVALID_LIST_POSITION;
    for (std::size_t i = 0; i < picker.options.size(); ++i) {
        gtk_string_list_append(labels, picker.options[i].label.c_str());
        if (picker.options[i].value == picker.selection) selected = static_cast<guint>(i);
    }
    adw_combo_row_set_model(ADW_COMBO_ROW(widget), G_LIST_MODEL(labels));
    g_object_unref(labels);
    // Has to follow the model, since giving the row a model resets its selection.
    adw_combo_row_set_selected(ADW_COMBO_ROW(widget), selected);
    scrollListToChoiceWhenShown(widget);
    if (picker.onSelect)
        onNotify(widget, "selected", [widget, options = picker.options, onSelect = picker.onSelect] {
            // The bounds test also drops GTK_INVALID_LIST_POSITION, the largest guint, which the
            // row reports when nothing is selected.
            guint index = adw_combo_row_get_selected(ADW_COMBO_ROW(widget));
            if (index < options.size()) onSelect(options[index].value);
        });
    return widget;
}

// A button in a list reads as a row whose title is the action, in the accent colour (the
// error colour when destructive), like the list buttons of the platform's settings.
GtkWidget* RowBuilder::buttonRow(const ui::Button& button) {
    GtkWidget* widget = adw_action_row_new();
    setTitle(widget, button.label);
    addLeadingSymbol(widget, button.symbol);
    gtk_widget_add_css_class(widget, "brevalon-button-row");
    if (button.role == ui::Role::destructive) gtk_widget_add_css_class(widget, "destructive");
    // A disabled button is greyed out, cannot be activated and gets no handler, so enabling it
    // takes a newly built row.
    gtk_widget_set_sensitive(widget, button.enabled);
    gtk_list_box_row_set_activatable(GTK_LIST_BOX_ROW(widget), button.enabled);
    if (button.action && button.enabled) onSignal(widget, "activated", button.action);
    return widget;
}

// The row itself takes neither activation nor selection, leaving clicks to the controls inside.
// The content gets the same padding class as a stacked row, and m_content must return a widget, as
// the result is used untested.
GtkWidget* RowBuilder::wrapped(const ui::Node& node) {
    GtkWidget* row = gtk_list_box_row_new();
    gtk_list_box_row_set_activatable(GTK_LIST_BOX_ROW(row), FALSE);
    gtk_list_box_row_set_selectable(GTK_LIST_BOX_ROW(row), FALSE);
    GtkWidget* content = m_content(node);
    gtk_widget_add_css_class(content, "brevalon-row-content");
    gtk_list_box_row_set_child(GTK_LIST_BOX_ROW(row), content);
    return row;
}

}  // namespace brevalon::gtk
