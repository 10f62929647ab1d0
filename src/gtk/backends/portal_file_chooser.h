#pragma once

#include <gtk/gtk.h>

#include <functional>

#include "platform/file_chooser.h"

namespace brevalon::gtk {

// The file dialog as GtkFileChooserNative shows it: through the desktop's file chooser portal
// where there is one (so it works inside a sandbox), else GTK's own dialog. (GtkFileDialog
// needs GTK 4.10.) Each dialog is modal to the window `parent` gives at that moment.
class PortalFileChooser : public FileChooser {
public:
    explicit PortalFileChooser(std::function<GtkWindow*()> parent) : m_parent(std::move(parent)) {}

    void chooseFileToSave(const std::string& title, const std::string& suggestedName, Done done) override;
    void chooseFileToOpen(const std::string& title, Done done) override;

private:
    void run(GtkFileChooserAction action, const std::string& title, const std::string& accept,
             const std::string& suggestedName, Done done);

    std::function<GtkWindow*()> m_parent;
};

}  // namespace brevalon::gtk
