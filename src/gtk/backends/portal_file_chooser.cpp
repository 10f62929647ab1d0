/*
 * Shows a native save or open dialog with a filter for .json files and reports the chosen path to
 * a callback. Both public methods meet in run, which returns as soon as the dialog is shown; the
 * answer arrives later through onDialogResponse.
 */
#include "gtk/backends/portal_file_chooser.h"

#include <memory>

#include "gtk/render/signal_actions.h"

namespace brevalon::gtk {

void PortalFileChooser::chooseFileToSave(const std::string& title, const std::string& suggestedName, Done done) {
    run(GTK_FILE_CHOOSER_ACTION_SAVE, title, "保存", suggestedName, std::move(done));
}

void PortalFileChooser::chooseFileToOpen(const std::string& title, Done done) {
    run(GTK_FILE_CHOOSER_ACTION_OPEN, title, "打开", "", std::move(done));
}

void PortalFileChooser::run(GtkFileChooserAction action, const std::string& title, const std::string& accept,
                            const std::string& suggestedName, Done done) {
    // With no m_parent function set, the dialog gets no parent window.
    GtkFileChooserNative* dialog =
        gtk_file_chooser_native_new(title.c_str(), m_parent ? m_parent() : nullptr, action, accept.c_str(), "取消");
    gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
    GtkFileFilter* filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, "岫文备份（JSON）");
    gtk_file_filter_add_suffix(filter, "json");
    gtk_file_chooser_add_filter(GTK_FILE_CHOOSER(dialog), filter);
    g_object_unref(filter);
    if (action == GTK_FILE_CHOOSER_ACTION_SAVE && !suggestedName.empty())
        gtk_file_chooser_set_current_name(GTK_FILE_CHOOSER(dialog), suggestedName.c_str());

    // The dialog holds itself until it answers; the answer lets it go.
    onDialogResponse(dialog, [dialog, done = std::move(done)](int response) {
        std::optional<std::filesystem::path> chosen;
        // chosen stays empty on any other response, and also when the accepted file has no local
        // path, so done cannot tell these cases apart.
        if (response == GTK_RESPONSE_ACCEPT) {
            GFile* file = gtk_file_chooser_get_file(GTK_FILE_CHOOSER(dialog));
            char* path = file ? g_file_get_path(file) : nullptr;
            if (path) chosen = std::filesystem::path(path);
            g_free(path);
            if (file) g_object_unref(file);
        }
        gtk_native_dialog_destroy(GTK_NATIVE_DIALOG(dialog));
        // Gives up the reference that gtk_file_chooser_native_new returned; dialog must not be
        // used after this.
        g_object_unref(dialog);
        // Called last, when the dialog is already destroyed, so done can open another one.
        if (done) done(chosen);
    });
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

}  // namespace brevalon::gtk
