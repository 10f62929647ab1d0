/*
 * Carries text entry rows from an old widget tree into its replacement, so a rebuild keeps the
 * typed text, focus and cursor. The order is harvest on the old content, field for the text fields
 * of the new tree, then settle once that tree is in its window. A row carries its key and
 * callbacks as object data, and the pool holds a reference to it from harvest until settle or the
 * destructor.
 */
#include "gtk/render/field_pool.h"

#include <adwaita.h>

#include <memory>
#include <vector>

#include "gtk/render/leaf_widgets.h"

namespace brevalon::gtk {

namespace {

constexpr const char* keyData = "brevalon-field-key";
constexpr const char* bindingData = "brevalon-field-binding";
constexpr const char* buttonData = "brevalon-field-button";

// What the field's signals call; replaced when the row is reused for a newer tree.
struct Binding {
    std::function<void(const std::string&)> onChange;
    std::function<void()> onSubmit;
    bool updating = false;  // set while the renderer itself writes the text
};

Binding* bindingOf(gpointer row) {
    return static_cast<Binding*>(g_object_get_data(G_OBJECT(row), bindingData));
}

void textChanged(GtkEditable* editable, gpointer) {
    Binding* binding = bindingOf(editable);
    if (!binding || binding->updating || !binding->onChange) return;
    // Called through a copy: the callback may rebuild the page, and bind would then replace the
    // stored function while it runs.
    auto onChange = binding->onChange;
    onChange(gtk_editable_get_text(editable));
}

void entryActivated(GtkWidget* row, gpointer) {
    Binding* binding = bindingOf(row);
    if (!binding || !binding->onSubmit) return;
    // Copied for the same reason as in textChanged.
    auto onSubmit = binding->onSubmit;
    onSubmit();
}

GtkWidget* newFieldRow(const ui::TextField& node) {
    // Kind and title are set at creation and not touched by bind; both are part of the key, so a
    // reused row already has the right ones.
    GtkWidget* row = node.secure ? adw_password_entry_row_new() : adw_entry_row_new();
    // Turned off before the title is set, so an ampersand in the placeholder isn't read as markup.
    adw_preferences_row_set_use_markup(ADW_PREFERENCES_ROW(row), FALSE);
    adw_preferences_row_set_title(ADW_PREFERENCES_ROW(row), node.placeholder.c_str());
    g_object_set_data_full(G_OBJECT(row), bindingData, new Binding,
                           [](gpointer p) { delete static_cast<Binding*>(p); });
    g_signal_connect(row, "changed", G_CALLBACK(textChanged), nullptr);
    g_signal_connect(row, "entry-activated", G_CALLBACK(entryActivated), nullptr);
    return row;
}

void bind(GtkWidget* row, const ui::TextField& node) {
    Binding* binding = bindingOf(row);
    binding->onChange = node.onChange;
    binding->onSubmit = node.onSubmit;
    // The screen's state wins when it differs (a field cleared after a failed unlock); when
    // it echoes what was typed, the text and its cursor stay untouched.
    if (node.text != gtk_editable_get_text(GTK_EDITABLE(row))) {
        // Setting the text emits "changed"; the flag keeps textChanged from reporting it as
        // typing.
        binding->updating = true;
        gtk_editable_set_text(GTK_EDITABLE(row), node.text.c_str());
        binding->updating = false;
    }
    // The old button still calls into the previous tree, so it is removed before a new one is
    // added. The stored pointer holds no reference, and storing null clears it.
    if (auto* old = static_cast<GtkWidget*>(g_object_get_data(G_OBJECT(row), buttonData)))
        adw_entry_row_remove(ADW_ENTRY_ROW(row), old);
    GtkWidget* button = nullptr;
    if (node.button) {
        button = buttonWidget(*node.button);
        gtk_widget_set_valign(button, GTK_ALIGN_CENTER);
        adw_entry_row_add_suffix(ADW_ENTRY_ROW(row), button);
    }
    g_object_set_data(G_OBJECT(row), buttonData, button);
}

void detach(GtkWidget* widget) {
    GtkWidget* parent = gtk_widget_get_parent(widget);
    if (!parent) return;
    if (GTK_IS_LIST_BOX(parent))
        gtk_list_box_remove(GTK_LIST_BOX(parent), widget);
    else if (GTK_IS_BOX(parent))
        gtk_box_remove(GTK_BOX(parent), widget);
    else
        gtk_widget_unparent(widget);
}

}  // namespace

FieldPool::~FieldPool() {
    for (auto& [key, kept] : m_kept) g_object_unref(kept.row);
}

std::string FieldPool::keyFor(const ui::TextField& node) {
    std::string base = (node.secure ? "secure:" : "plain:") + node.placeholder;
    // The number tells like fields apart in tree order: two plain "Name" fields get "plain:Name#0"
    // and "plain:Name#1".
    return base + "#" + std::to_string(m_occurrences[base]++);
}

void FieldPool::harvest(GtkWidget* content) {
    // Restarting the count makes the new tree's keys line up with the old one's.
    m_occurrences.clear();
    if (!content) return;
    GtkRoot* root = gtk_widget_get_root(content);
    collect(content, root, root ? gtk_root_get_focus(root) : nullptr);
}

void FieldPool::collect(GtkWidget* widget, GtkRoot* root, GtkWidget* focus) {
    if (const auto* key = static_cast<const char*>(g_object_get_data(G_OBJECT(widget), keyData))) {
        Kept kept;
        // The reference comes before detach, which drops the parent's and could otherwise free the
        // row.
        kept.row = GTK_WIDGET(g_object_ref(widget));
        // Focus usually sits on the text widget inside the row, hence the ancestor test.
        kept.focused = focus && (focus == widget || gtk_widget_is_ancestor(focus, widget));
        kept.cursor = gtk_editable_get_position(GTK_EDITABLE(widget));
        m_kept[key] = kept;
        detach(widget);
        return;
    }
    // The children are listed first because detaching one would break the walk along its siblings.
    std::vector<GtkWidget*> children;
    for (GtkWidget* child = gtk_widget_get_first_child(widget); child; child = gtk_widget_get_next_sibling(child))
        children.push_back(child);
    for (GtkWidget* child : children) collect(child, root, focus);
}

GtkWidget* FieldPool::field(const ui::TextField& node) {
    std::string key = keyFor(node);
    GtkWidget* row = nullptr;
    // A kept row is handed out once; an unknown key or a row already taken leads to a new one.
    if (auto it = m_kept.find(key); it != m_kept.end() && !it->second.reused) {
        it->second.reused = true;
        row = it->second.row;
    } else {
        row = newFieldRow(node);
        g_object_set_data_full(G_OBJECT(row), keyData, g_strdup(key.c_str()), g_free);
    }
    bind(row, node);
    return row;
}

void FieldPool::settle() {
    for (auto& [key, kept] : m_kept) {
        // A row without a root is in no window and can't take the focus.
        if (kept.reused && kept.focused && gtk_widget_get_root(kept.row)) {
            GtkEditable* text = gtk_editable_get_delegate(GTK_EDITABLE(kept.row));
            if (text && GTK_IS_TEXT(text))
                gtk_text_grab_focus_without_selecting(GTK_TEXT(text));
            else
                gtk_widget_grab_focus(kept.row);
            gtk_editable_set_position(GTK_EDITABLE(kept.row), kept.cursor);
        }
        // A reused row lives on through its new parent; one left out of the new tree is let go
        // here.
        g_object_unref(kept.row);
    }
    m_kept.clear();
}

}  // namespace brevalon::gtk
