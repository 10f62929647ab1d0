#pragma once

#include <gtk/gtk.h>

#include <map>
#include <string>

#include "ui/node.h"

namespace brevalon::gtk {

// Keeps a page's text fields across its rebuilds. A screen publishes on every keystroke
// (its field is bound to its state), and a field built anew would lose the focus, the
// cursor and the input method's state under the user's fingers. So a rebuild takes the
// old fields out, hands the same widget to the new content for the field in the same
// place (same kind, same placeholder, same occurrence), and gives the focus back.
class FieldPool {
public:
    FieldPool() = default;
    FieldPool(const FieldPool&) = delete;
    FieldPool& operator=(const FieldPool&) = delete;
    ~FieldPool();

    // Before a rebuild: takes every field out of the old content.
    void harvest(GtkWidget* content);
    // During the rebuild: the row for this field, reused when possible, bound to the node.
    GtkWidget* field(const ui::TextField& node);
    // After the new content is in place: restores focus and cursor, lets unused fields go.
    void settle();

private:
    struct Kept {
        GtkWidget* row = nullptr;  // a reference we hold while the row has no parent
        bool focused = false;
        int cursor = 0;
        bool reused = false;
    };

    std::string keyFor(const ui::TextField& node);
    void collect(GtkWidget* widget, GtkRoot* root, GtkWidget* focus);

    std::map<std::string, Kept> m_kept;
    std::map<std::string, int> m_occurrences;
};

}  // namespace brevalon::gtk
