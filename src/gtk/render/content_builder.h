#pragma once

#include <gtk/gtk.h>

#include "gtk/render/row_builder.h"
#include "ui/node.h"

namespace brevalon::gtk {

class FieldPool;

// Turns the nodes of a page's content into widgets: lists into preference groups, columns
// into boxes, grids into flow boxes of cards, and the leaves into labels, images and
// buttons. A row kind outside any list gets a boxed list of its own.
class ContentBuilder {
public:
    ContentBuilder(RowBuilder::Open open, FieldPool& fields);
    ContentBuilder(const ContentBuilder&) = delete;
    ContentBuilder& operator=(const ContentBuilder&) = delete;

    GtkWidget* build(const ui::Node& node);

private:
    GtkWidget* list(const ui::List& list);
    GtkWidget* section(const ui::Section& section);
    GtkWidget* column(const ui::Column& column);
    GtkWidget* looseRow(const ui::Node& node);

    RowBuilder m_rows;
};

}  // namespace brevalon::gtk
