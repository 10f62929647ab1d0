#pragma once

#include <gtk/gtk.h>

#include <string>

#include "ui/node.h"

namespace brevalon::gtk {

// Shows an alert or a confirmation dialog as an AdwMessageDialog over a window: the actions
// as responses in order, a cancel action as the response Escape gives, destructive ones in
// the destructive look. A confirmation without a cancel action gets "取消". Any response
// runs its action and then the alert's onDismiss.
class AlertDialog {
public:
    AlertDialog(GtkWindow* parent, const ui::Alert& alert);
    ~AlertDialog();  // closes the dialog if it is still open
    AlertDialog(const AlertDialog&) = delete;
    AlertDialog& operator=(const AlertDialog&) = delete;

    // The same alert as shown (a rebuild that keeps it up must not show it twice).
    bool shows(const ui::Alert& alert) const;
    bool answered() const { return *m_answered; }
    GtkWidget* dialog() const { return m_dialog; }

private:
    static std::string signature(const ui::Alert& alert);

    GtkWidget* m_dialog;
    std::string m_signature;
    std::shared_ptr<bool> m_answered = std::make_shared<bool>(false);
    std::shared_ptr<bool> m_destroyed = std::make_shared<bool>(false);
};

}  // namespace brevalon::gtk
