/*
 * Puts up one alert as a message dialog and leads its responses back to the alert's callbacks. The
 * constructor adds the responses, settles which one Escape gives, connects the handlers and
 * presents the window. The handlers hold copies of the actions and shared flags instead of this
 * object, so they don't depend on its lifetime.
 */
#include "gtk/render/alert_dialog.h"

#include <adwaita.h>

#include <memory>

#include "gtk/render/signal_actions.h"

namespace brevalon::gtk {

namespace {

constexpr const char* cancelResponse = "cancel";

}  // namespace

// Identity is what the alert says, not what it does: a rebuilt alert with new callbacks but the
// same kind, title, message and labels counts as the same.
std::string AlertDialog::signature(const ui::Alert& alert) {
    std::string text = std::to_string(static_cast<int>(alert.kind)) + '\n' + alert.title + '\n' + alert.message;
    for (const ui::Button& action : alert.actions) text += '\n' + action.label;
    return text;
}

AlertDialog::AlertDialog(GtkWindow* parent, const ui::Alert& alert) : m_signature(signature(alert)) {
    m_dialog =
        adw_message_dialog_new(parent, alert.title.c_str(), alert.message.empty() ? nullptr : alert.message.c_str());
    // A reference of its own keeps the pointer valid after GTK destroys the window, until the
    // destructor releases it.
    g_object_ref_sink(m_dialog);
    auto* dialog = ADW_MESSAGE_DIALOG(m_dialog);

    bool hasCancel = false;
    for (std::size_t i = 0; i < alert.actions.size(); ++i) {
        const ui::Button& action = alert.actions[i];
        // The action's index is the response id, so "1" leads back to the second action even when
        // two labels are equal.
        std::string id = std::to_string(i);
        adw_message_dialog_add_response(dialog, id.c_str(), action.label.c_str());
        if (action.role == ui::Role::destructive)
            adw_message_dialog_set_response_appearance(dialog, id.c_str(), ADW_RESPONSE_DESTRUCTIVE);
        if (!action.enabled) adw_message_dialog_set_response_enabled(dialog, id.c_str(), FALSE);
        if (action.role == ui::Role::cancel && !hasCancel) {
            adw_message_dialog_set_close_response(dialog, id.c_str());
            hasCancel = true;
        }
    }
    if (!hasCancel && alert.kind == ui::Alert::Kind::confirmation) {
        adw_message_dialog_add_response(dialog, cancelResponse, "取消");
        adw_message_dialog_set_close_response(dialog, cancelResponse);
    } else if (alert.actions.empty()) {
        adw_message_dialog_add_response(dialog, cancelResponse, "好");
        adw_message_dialog_set_close_response(dialog, cancelResponse);
    } else if (!hasCancel) {
        // Escape on an alert without a cancel action only dismisses it.
        adw_message_dialog_set_close_response(dialog, cancelResponse);
    }

    onResponse(m_dialog, [actions = alert.actions, onDismiss = alert.onDismiss,
                          answered = m_answered](const std::string& response) {
        *answered = true;
        char* end = nullptr;
        // "cancel" stops the parse at its first letter, so no action matches and just onDismiss
        // runs.
        unsigned long index = std::strtoul(response.c_str(), &end, 10);
        if (!response.empty() && end && *end == '\0' && index < actions.size()) {
            const ui::Button& action = actions[index];
            if (action.enabled && action.action) action.action();
        }
        if (onDismiss) onDismiss();
    });
    onSignal(m_dialog, "destroy", [destroyed = m_destroyed] { *destroyed = true; });
    gtk_window_present(GTK_WINDOW(m_dialog));
}

AlertDialog::~AlertDialog() {
    // An answered dialog may have been destroyed by GTK already; the flag prevents a second
    // destroy.
    if (!*m_destroyed) gtk_window_destroy(GTK_WINDOW(m_dialog));
    g_object_unref(m_dialog);
}

bool AlertDialog::shows(const ui::Alert& alert) const {
    return signature(alert) == m_signature;
}

}  // namespace brevalon::gtk
