#pragma once

#include "platform/file_launcher.h"

namespace brevalon::gtk {

// Opens a local file with the program the desktop picks for its type. First through the
// OpenURI desktop portal (org.freedesktop.portal.OpenURI.OpenFile), which is handed the open
// file itself, works from inside a sandbox and lets the desktop ask the user; where no portal
// answers, with GIO's default handler for the file's type. (GTK 4.10's GtkFileLauncher does the
// same; this machine's GTK 4.8 has none.)
class PortalFileLauncher : public FileLauncher {
public:
    void launch(const std::filesystem::path& file, std::function<void(bool)> done) override;
};

}  // namespace brevalon::gtk
