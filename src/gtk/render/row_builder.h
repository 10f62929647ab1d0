#pragma once

#include <gtk/gtk.h>

#include <functional>

#include "ui/node.h"

namespace brevalon::gtk {

class FieldPool;

// The rows of a list section: AdwActionRow for rows, links, switches and buttons,
// AdwComboRow for pickers, entry rows for text fields; a row with a badge on its title line
// or with several detail lines lays out its lines itself. A node of another kind inside a
// section is drawn in a plain row of its own.
class RowBuilder {
public:
    using Open = std::function<void(const ui::NavigationLink&)>;
    using Content = std::function<GtkWidget*(const ui::Node&)>;

    RowBuilder(Open open, FieldPool& fields, Content content);

    GtkWidget* row(const ui::Node& node);

    // True for the kinds that are rows of their own (the rest get wrapped).
    static bool isRowKind(const ui::Node& node);

private:
    GtkWidget* actionRow(const ui::Row& row, GtkWidget* end = nullptr);
    GtkWidget* stackedRow(const ui::Row& row, GtkWidget* end);
    GtkWidget* link(const ui::NavigationLink& link);
    GtkWidget* toggle(const ui::Toggle& toggle);
    GtkWidget* picker(const ui::Picker& picker);
    GtkWidget* buttonRow(const ui::Button& button);
    GtkWidget* wrapped(const ui::Node& node);

    Open m_open;
    FieldPool& m_fields;
    Content m_content;
};

}  // namespace brevalon::gtk
